#include "door/check_console.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <string>

#include "doorkit/strings.h"
#include "doorkit/terminal_setup.h"
#include "platform/curses_renderer.h"
#include "platform/process.h"
#include "platform/terminal_type.h"
#include "platform/text_screen.h"
#include "platform/untrusted_file.h"

namespace door {
namespace {

constexpr const char* kItem = "console";

// Where the local screen goes; the variable that names its terminal type.
Verdict PlaceVerdict(std::string& typeVariable) {
  const std::string setting = platform::GetEnv("ZQ_CONSOLE");
  typeVariable = "TERM";
  if (setting.empty()) return Ok(kItem, "on standard input and output (ZQ_CONSOLE not set)");
  if (doorkit::UpperStr(setting) == "NONE") return Warning(kItem, "ZQ_CONSOLE=none: no local screen or keys");
  if (platform::LookBeforeOpen(setting) != platform::EntryKind::kDevice)
    return Warning(kItem, "ZQ_CONSOLE=" + setting + " is no terminal device: the local screen is not shown there");
  if (!platform::GetEnv(doorkit::kConsoleTypeVariable).empty()) typeVariable = doorkit::kConsoleTypeVariable;
  return Ok(kItem, "ZQ_CONSOLE=" + setting);
}

Verdict TypeVerdict(const std::string& typeVariable) {
  const platform::TerminalType type = platform::CursesRenderer::DescribeType(STDOUT_FILENO, typeVariable);
  const std::string problem = platform::TerminalTypeProblem(type);
  if (!problem.empty()) return Warning("terminal type", problem + ": the local screen runs headless");
  std::string text = type.variable + "=" + type.term;
  if (type.description != type.term) text += ", drawn as " + type.description;
  return Ok("terminal type", text);
}

// The size of standard output when it is the sysop's terminal; a terminal named by ZQ_CONSOLE is
// not opened here, its size is taken when the door starts.
Verdict SizeVerdict() {
  winsize size{};
  if (!platform::GetEnv("ZQ_CONSOLE").empty() || ::isatty(STDOUT_FILENO) != 1 ||
      ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0)
    return Ok("console size", "not known here: taken when the door starts");
  const std::string text = std::to_string(size.ws_col) + "x" + std::to_string(size.ws_row);
  if (size.ws_col < platform::TextScreen::kCols || size.ws_row < platform::TextScreen::kRows - 1)
    return Warning("console size", text + ": smaller than 80x24, the local screen shows a notice instead");
  return Ok("console size", text);
}

Verdict CharsetVerdict() {
  std::setlocale(LC_CTYPE, "");
  const std::string codeset = ::nl_langinfo(CODESET);
  std::setlocale(LC_CTYPE, "C");
  return Ok("character set", "the locale's is " + codeset);
}

}  // namespace

Verdicts CheckConsole(CheckContext&) {
  std::string typeVariable;
  Verdicts found{PlaceVerdict(typeVariable)};
  found.push_back(TypeVerdict(typeVariable));
  found.push_back(SizeVerdict());
  found.push_back(CharsetVerdict());
  return found;
}

}  // namespace door
