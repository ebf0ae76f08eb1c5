#include "setup/screens.h"

#include <array>
#include <string>

#include "platform/ascii.h"
#include "platform/pc_color.h"
#include "setup/version.h"
#include "tui/date_time_text.h"
#include "tui/draw.h"
#include "tui/window.h"

namespace setup {
namespace {

using platform::Attribute;
using platform::Bg;
using platform::Fg;
using tui::FrameStyle;

constexpr int kStatusRow = 25;

constexpr std::array<const char*, 4> kProgrammers = {"Marta Lindqvist", "Tomas Okafor", "Rina Castellane",
                                                     "Jonah Whitcombe"};

// Waits for Enter or Esc behind the prompt, then shades the prompt over.
void WaitForEnter(tui::Console& console) {
  platform::TextScreen& screen = console.Screen();
  const std::string prompt = "{ Press Enter to Continue }";
  tui::WriteAt(screen, 54, 23, Attribute(Bg::kLightGrey, Fg::kBlack), prompt);
  screen.SetCursor(23, 79);
  for (;;) {
    const tui::Key k = console.ReadKey();
    if (k.Is(platform::ascii::kEnter) || k.Is(platform::ascii::kEsc)) break;
  }
  tui::WriteAt(screen, 54, 23, Attribute(Bg::kBlack, Fg::kLightGrey),
               std::string(prompt.size(), char(tui::glyph::kLightShade)));
}

}  // namespace

void ClearScreen(platform::TextScreen& screen) {
  tui::FillRect(screen, 1, 1, platform::TextScreen::kCols, platform::TextScreen::kRows,
                Attribute(Bg::kBlack, Fg::kLightGrey), ' ');
  screen.SetCursor(1, 1);
}

void DrawMainScreen(platform::TextScreen& screen, const platform::DateTime& now) {
  tui::FillRect(screen, 1, 4, 80, 23, Attribute(Bg::kBlack, Fg::kLightGrey), tui::glyph::kLightShade);
  tui::WriteCentred(screen, 13, Attribute(Bg::kLightGrey, Fg::kBlack), std::string(" TELSETUP ") + kVersion + " ");
  tui::HorizontalLine(screen, 1, 80, 3, Attribute(Bg::kBlack, Fg::kBlue), FrameStyle::kDouble);
  tui::HorizontalLine(screen, 1, 80, 24, Attribute(Bg::kBlack, Fg::kBlue), FrameStyle::kSingle);
  tui::WriteAt(screen, 1, 2, Attribute(Bg::kBlack, Fg::kCyan), " " + tui::DateText(now) + " ");
  tui::WriteAt(screen, 2, kStatusRow, Attribute(Bg::kBlack, Fg::kCyan), std::string(78, ' '));
  ShowClock(screen, now);
}

void ShowClock(platform::TextScreen& screen, const platform::DateTime& now) {
  std::string time = tui::TimeText(now);
  if (time.size() <= 12) time.insert(0, "0");
  tui::WriteAt(screen, 66, 2, Attribute(Bg::kBlack, Fg::kCyan), " " + time + " ");
}

void ClearStatusRow(platform::TextScreen& screen) {
  tui::FillRect(screen, 1, kStatusRow, 80, kStatusRow, Attribute(Bg::kBlack, Fg::kLightGrey), ' ');
}

void ShowCreatingNotice(platform::TextScreen& screen) {
  tui::WriteCentred(screen, kStatusRow, Attribute(Bg::kBlack, Fg::kYellow),
                    " Error : TELVER.CFG  Not Found - Creating it. ");
}

void ShowCredits(tui::Console& console) {
  platform::TextScreen& screen = console.Screen();
  ClearStatusRow(screen);
  tui::WriteCentred(screen, kStatusRow, Attribute(Bg::kBlack, Fg::kLightCyan), "Displaying Programmers Information");
  tui::Window window(screen, 15, 6, 65, 20, Attribute(Bg::kCyan, Fg::kBlack), FrameStyle::kShadowed);
  tui::WriteCentred(screen, 8, Attribute(Bg::kCyan, Fg::kBlack), "Participating Programmers");
  tui::HorizontalLine(screen, 28, 52, 9, Attribute(Bg::kCyan, Fg::kBlack), FrameStyle::kSingle);
  for (std::size_t i = 0; i < kProgrammers.size(); ++i)
    tui::WriteCentred(screen, 11 + static_cast<int>(i), Attribute(Bg::kCyan, Fg::kBlue), kProgrammers[i]);
  tui::WriteCentred(screen, 16, Attribute(Bg::kCyan, Fg::kMagenta), std::string("TELVER & TELSETUP ") + kVersion);
  WaitForEnter(console);
}

bool AskSaveChanges(tui::Console& console) {
  platform::TextScreen& screen = console.Screen();
  tui::Window window(screen, 15, 14, 65, 19, Attribute(Bg::kBlack, Fg::kLightCyan), FrameStyle::kDouble);
  tui::WriteCentred(screen, 16, Attribute(Bg::kBlack, Fg::kWhite), "Changes Have Been Made");
  const std::string question = "Save Them? (Y,n) ";
  tui::WriteCentred(screen, 17, Attribute(Bg::kBlack, Fg::kWhite), question);
  screen.SetCursor(17, tui::CentredColumn(question) + static_cast<int>(question.size()));
  for (;;) {
    const tui::Key k = console.ReadKey();
    if (k.extended) continue;
    const char answer = platform::UpCase(static_cast<char>(k.code));
    if (k.Is(platform::ascii::kEnter) || answer == 'Y') return true;
    if (answer == 'N') return false;
  }
}

void ShowAborting(tui::Console& console) {
  tui::Window window(console.Screen(), 30, 15, 50, 19, Attribute(Bg::kBlack, Fg::kLightCyan), FrameStyle::kDouble);
  tui::WriteCentred(console.Screen(), 17, Attribute(Bg::kBlack, Fg::kCyan), "Aborting");
  console.Delay(500);
}

void ShowSavingNotice(tui::Console& console) {
  platform::TextScreen& screen = console.Screen();
  tui::Window window(screen, 15, 18, 65, 20, Attribute(Bg::kLightGrey, Fg::kBlack), FrameStyle::kDouble);
  tui::WriteCentred(screen, 18, Attribute(Bg::kLightGrey, Fg::kBlack),
                    std::string("[ TELVER & TELSETUP") + kVersion + " ]");
  tui::WriteCentred(screen, 20, Attribute(Bg::kLightGrey, Fg::kBlack), "[ Saving TELVER.CFG Config File NOW ]");
  for (int col = 16; col <= 64; ++col) {
    screen.Put(19, col, tui::glyph::kFullBlock, Attribute(Bg::kLightGrey, Fg::kLightMagenta));
    console.Delay(25);
  }
  console.Delay(1200);
}

void ShowClosingScreen(platform::TextScreen& screen) {
  ClearScreen(screen);
  screen.SetCursor(9, 1);
  tui::WriteCentred(screen, 2, Attribute(Bg::kBlack, Fg::kWhite), " TELVER & TELSETUP ");
  tui::WriteCentred(screen, 3, Attribute(Bg::kBlack, Fg::kLightGreen), "-------------------");
  tui::WriteCentred(screen, 5, Attribute(Bg::kBlack, Fg::kLightGrey), "The Call Back Verifier Package");
}

}  // namespace setup
