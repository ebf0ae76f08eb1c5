// TELSETUP: the configuration editor for TELVER.CFG in the current directory, on the terminal of
// standard output.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "config/config_file.h"
#include "platform/clock.h"
#include "platform/curses_renderer.h"
#include "platform/info_request.h"
#include "platform/local_terminal.h"
#include "platform/run_error.h"
#include "platform/signals.h"
#include "platform/terminal_type.h"
#include "platform/text_screen.h"
#include "setup/closing_text.h"
#include "setup/editor.h"
#include "setup/screens.h"
#include "setup/usage.h"
#include "tui/console.h"

namespace {

constexpr int kNoUsableTerminalExit = 1;  // none on standard output, one too small or one it cannot draw
constexpr int kNeededCols = platform::TextScreen::kCols;
constexpr int kNeededRows = platform::TextScreen::kRows - 1;  // 24 rows show the screen compact

// Written once the full-screen mode has ended, so the closing screen stays on the terminal.
void LeaveClosingScreen(const platform::TextScreen& screen, const platform::ConsoleCharset& charset) {
  std::fputs(setup::ClosingScreenText(screen, charset).c_str(), stdout);
  std::fflush(stdout);
}

void SayTerminalTooSmall(const char* found) {
  std::fprintf(stderr, "TELSETUP needs a terminal of at least %d columns and %d rows%s.\n", kNeededCols,
               kNeededRows, found);
}

// The terminal on standard output can be drawn as a full screen; else the sysop is told why.
bool UsableTerminal() {
  const platform::TerminalType type = platform::CursesRenderer::Probe(STDOUT_FILENO);
  if (type.verdict == platform::TerminalType::Verdict::kNotATerminal) {
    SayTerminalTooSmall(" on standard output");
    return false;
  }
  if (type.verdict != platform::TerminalType::Verdict::kUsable) {
    std::fprintf(stderr, "TELSETUP cannot draw its screen: %s.\n", platform::TerminalTypeProblem(type).c_str());
    return false;
  }
  return true;
}

// Ctrl-Z is a key the editor does not use, and a stop request from elsewhere is let pass: a
// stopped editor holding unsaved changes is easily forgotten.
void IgnoreStopRequests() {
  struct sigaction ignore{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGTSTP, &ignore, nullptr);
}

int Run() {
  // Before the screen library starts, so that it installs no handlers of its own.
  platform::InstallSignalHandlers();
  IgnoreStopRequests();
  if (!UsableTerminal()) return kNoUsableTerminalExit;
  platform::RealClock clock;
  std::optional<platform::LocalTerminal> terminal(std::in_place, clock, STDIN_FILENO, STDOUT_FILENO);
  terminal->SetCompactView([](const platform::TextScreen&) { return setup::kRowLeftOutWhenCompact; });
  platform::LocalConsole& local = terminal->Console();
  if (const platform::ConsoleInfo size = local.Info(); size.cols < kNeededCols || size.rows < kNeededRows) {
    const std::string found =
        "; this one has " + std::to_string(size.cols) + " columns and " + std::to_string(size.rows) + " rows";
    terminal.reset();
    SayTerminalTooSmall(found.c_str());
    return kNoUsableTerminalExit;
  }

  tui::Console console(local.Screen(), terminal->Keyboard(), clock);
  console.SetPresent([&] { local.Present(); });
  console.SetBeep([&] { local.Write("\a"); });
  // Every end unwinds to here, so the terminal is given back whatever ended the editor.
  try {
    const int code = setup::Editor(console, std::string(config::kConfigFileName)).Run();
    local.Present();
    const platform::TextScreen closing = local.Screen();
    const platform::ConsoleCharset charset = terminal->Charset();
    terminal.reset();
    LeaveClosingScreen(closing, charset);
    return code;
  } catch (const platform::ProgramEnd& end) {
    return end.code;
  } catch (const platform::RunTimeError& e) {
    terminal.reset();
    std::fprintf(stderr, "Runtime error %d at %04X:%04X (%s).\n", e.Code(), e.Site() >> 16, e.Site() & 0xFFFF,
                 e.what());
    return e.Code();
  } catch (const std::exception& e) {
    terminal.reset();
    std::fprintf(stderr, "Runtime error %d (%s).\n", platform::rte::kRangeCheck, e.what());
    return platform::rte::kRangeCheck;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto answered = platform::AnswerInfoRequest(argc, argv, setup::TelsetupUsage(), setup::TelsetupVersion()))
    return *answered;
  return Run();
}
