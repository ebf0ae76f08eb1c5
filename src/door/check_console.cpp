/*
 * Finds out where the sysop's local screen would appear and reports whether the terminal there can
 * be used, how large it is and which character set the locale gives. ZQ_CONSOLE chooses the place:
 * none, a named device or, when empty, standard output. An unusable terminal is a warning, never a
 * failure.
 */
#include "door/check_steps.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <string>

#include "doorkit/strings.h"
#include "platform/curses_renderer.h"
#include "platform/process.h"
#include "platform/terminal_type.h"
#include "platform/untrusted_file.h"

namespace door {
namespace {

using platform::EntryKind;

// The local screen's terminal: its type, size and character set.
void CheckConsole(CheckReport& report) {
  const std::string console = platform::GetEnv("ZQ_CONSOLE");
  if (doorkit::UpperStr(console) == "NONE") {
    report.Ok("console", "ZQ_CONSOLE=none: no local screen or keys");
    return;
  }
  int fd = STDOUT_FILENO;
  if (!console.empty()) {
    // The kind is looked up before the open, so a regular file or a pipe named by mistake is not
    // opened.
    if (platform::LookBeforeOpen(console) != EntryKind::kDevice) {
      report.Warn("console", "ZQ_CONSOLE names " + console + ", which is no terminal: no local screen");
      return;
    }
    // O_NOCTTY keeps the terminal from becoming the controlling one, and O_NONBLOCK keeps the open
    // from waiting for carrier on a serial line. A failed open leaves -1, which is passed on to
    // the probe.
    fd = ::open(console.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  }
  const std::string variable =
      !console.empty() && !platform::GetEnv("ZQ_CONSOLE_TERM").empty() ? "ZQ_CONSOLE_TERM" : "TERM";
  const platform::TerminalType type = platform::CursesRenderer::Probe(fd, variable);
  winsize size{};
  // A terminal may tell no size (0 x 0, a serial console's): said as such, not as a small one.
  const bool sized = ::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0;
  // Closed after the probe and the size query, which both need it; standard output is left open.
  if (fd != STDOUT_FILENO && fd >= 0) ::close(fd);
  const std::string where = console.empty() ? "standard output" : console;
  if (type.verdict != platform::TerminalType::Verdict::kUsable) {
    report.Warn("console", where + ": " + platform::TerminalTypeProblem(type) + "; the local screen runs headless");
  } else {
    report.Ok("console", where + ", " + variable + "=" + type.term + " (drawn as " + type.description + ")");
    const std::string dims = std::to_string(size.ws_col) + " x " + std::to_string(size.ws_row);
    if (!sized) report.Ok("console size", "not told by the terminal");
    else if (size.ws_col < 80 || size.ws_row < 24)
      report.Warn("console size", dims + ": below 80 x 24 only a notice is shown");
    else report.Ok("console size", dims);
  }
  // Without this the program would still be in the "C" locale and its character set would be
  // reported instead of the user's.
  std::setlocale(LC_CTYPE, "");
  report.Ok("character set", std::string(::nl_langinfo(CODESET)));
}

}  // namespace

void CheckConsoleStep(CheckReport& report, CheckContext&) { CheckConsole(report); }

}  // namespace door
