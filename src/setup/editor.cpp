/*
 * Runs one editing session up to the closing screen. Run hooks the clock into the console's idle
 * time, loads the file and stays in RunMenu until a choice ends it. Two copies carry the state:
 * working_, which the form changes, and loaded_, which keeps the file's contents. They are
 * compared only when the menu is left without a pick; the two Exit entries decide by themselves.
 */
#include "setup/editor.h"

#include "config/config_file.h"
#include "platform/files.h"
#include "platform/run_error.h"
#include "setup/crc16.h"
#include "setup/screens.h"
#include "tui/colors.h"
#include "tui/pull_down_menu.h"

namespace setup {
namespace {

// Picks count the titles in MainMenu from 1, so both must keep the same order; a pick of 0 means
// the menu was left without a choice.
enum Pick { kGeneral = 1, kConfigure = 2, kExit = 3 };
constexpr int kQuitAndSave = 1;  // entry 2, Abort Save, leaves without saving

const tui::PullDownMenu& MainMenu() {
  using namespace tui::color;
  static const tui::PullDownMenu menu(
      {
          {" General ", {" Credits   "}},
          {" Configure ", {" Configure ZUZ "}},
          {" Exit ", {" Quit & Save ", " Abort Save  "}},
      },
      25, {tui::Attr(kWhite, kBlue), tui::Attr(kBlue, kLightGrey)});
  return menu;
}

}  // namespace

Editor::Editor(tui::Console& console, std::string configPath)
    : console_(console), configPath_(std::move(configPath)) {}

int Editor::Run() {
  // The routine captures this editor, so the console must not wait for keys once the editor is
  // gone.
  console_.SetIdle([this] { ShowClock(console_.Screen(), console_.Clock().Now()); });
  ClearScreen(console_.Screen());
  Load();
  DrawMainScreen();
  RunMenu();
  ShowClosingScreen(console_.Screen());
  return platform::kNormalExit;
}

void Editor::Load() {
  if (!platform::PathExists(configPath_)) {
    ShowCreatingNotice(console_.Screen());
    console_.Delay(0);  // on the terminal while the file is made
    config::WriteConfigFile(configPath_, config::CallbackConfig{});
    ClearStatusRow(console_.Screen());
  }
  // Read back even when the file was just created, so both copies start from what it holds.
  working_ = config::ReadConfigFile(configPath_);
  loaded_ = working_;
}

void Editor::DrawMainScreen() { setup::DrawMainScreen(console_.Screen(), console_.Clock().Now()); }

void Editor::RunMenu() {
  tui::MenuChoice last{kGeneral, 1};
  for (;;) {
    const tui::MenuChoice choice = MainMenu().Run(console_, last);
    if (choice.pick == 0) {
      if (!HasChanges()) return;
      if (AskSaveChanges(console_)) Save();
      else ShowAborting(console_);
      return;
    }
    last = choice;
    switch (choice.pick) {
      case kGeneral:
        ShowCredits(console_);
        DrawMainScreen();
        break;
      case kConfigure:
        form_.Edit(console_);
        DrawMainScreen();
        break;
      case kExit:
        if (choice.entry == kQuitAndSave) Save();
        return;
    }
  }
}

bool Editor::HasChanges() const {
  // A value that was changed and then set back encodes the same again, so it raises no question.
  return Crc16Xmodem(config::EncodeCallbackConfig(working_)) != Crc16Xmodem(config::EncodeCallbackConfig(loaded_));
}

void Editor::Save() {
  config::WriteConfigFile(configPath_, working_);
  form_.Release();
  ClearStatusRow(console_.Screen());
  ShowSavingNotice(console_);
}

}  // namespace setup
