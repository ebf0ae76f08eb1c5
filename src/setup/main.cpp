// TELSETUP: the configuration editor for TELVER.CFG in the current directory, on the terminal of
// standard output.
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "config/config_file.h"
#include "platform/clock.h"
#include "platform/curses_renderer.h"
#include "platform/info_request.h"
#include "platform/run_error.h"
#include "platform/terminal_keyboard.h"
#include "platform/text_screen.h"
#include "setup/closing_text.h"
#include "setup/editor.h"
#include "setup/usage.h"
#include "tui/console.h"

namespace {

constexpr int kNeededCols = platform::TextScreen::kCols;
constexpr int kNeededRows = platform::TextScreen::kRows;

// Written once the full-screen mode has ended, so the closing screen stays on the terminal.
void LeaveClosingScreen(const platform::TextScreen& screen) {
  std::fputs(setup::ClosingScreenText(screen).c_str(), stdout);
  std::fflush(stdout);
}

void SayTerminalTooSmall(const char* found) {
  std::fprintf(stderr, "TELSETUP needs a terminal of at least %d columns and %d rows%s.\n", kNeededCols,
               kNeededRows, found);
}

int Run() {
  platform::RealClock clock;
  if (!platform::CursesRenderer::Available()) {
    SayTerminalTooSmall(" on standard output");
    return 1;
  }
  // The keyboard goes raw before curses starts and is restored after curses ends, so the
  // terminal gets its own mode back last.
  platform::TerminalKeyboard keyboard(clock, STDIN_FILENO);
  std::optional<platform::CursesRenderer> renderer(std::in_place);
  if (renderer->Cols() < kNeededCols || renderer->Rows() < kNeededRows) {
    const std::string found = "; this one has " + std::to_string(renderer->Cols()) + " columns and " +
                              std::to_string(renderer->Rows()) + " rows";
    renderer.reset();
    SayTerminalTooSmall(found.c_str());
    return 1;
  }
  keyboard.AddSequences(renderer->TerminalKeys());

  platform::TextScreen screen;
  tui::Console console(screen, keyboard, clock);
  console.SetPresent([&] { renderer->Draw(screen); });
  console.SetBeep([&] { renderer->Bell(); });
  try {
    const int code = setup::Editor(console, std::string(config::kConfigFileName)).Run();
    renderer->Draw(screen);
    renderer.reset();
    LeaveClosingScreen(screen);
    return code;
  } catch (const platform::RunTimeError& e) {
    renderer.reset();
    std::fprintf(stderr, "Runtime error %d at %04X:%04X (%s).\n", e.Code(), e.Site() >> 16, e.Site() & 0xFFFF,
                 e.what());
    return e.Code();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto answered = platform::AnswerInfoRequest(argc, argv, setup::TelsetupUsage(), setup::TelsetupVersion()))
    return *answered;
  return Run();
}
