/*
 * Supplies the fixed texts that telsetup prints about itself, both as views of string literals, so
 * the caller frees nothing and may keep them.
 */
#include "setup/usage.h"

namespace setup {

// One line per switch, setting, file and exit code, in the order of the man page.
std::string_view TelsetupUsage() {
  // The raw literal starts right after its opening parenthesis, so the output has no blank first
  // line, and it ends without a newline.
  return R"(Usage: telsetup
       telsetup --help | -h | --version

TELSETUP creates and edits TELVER.CFG, the configuration of the telver door, in the current
directory: run it in the door directory. It needs a terminal of at least 80 columns and 24 rows
on standard output. Changes reach the file through Exit, Quit & Save, or when Esc leaves the
menu and the save is confirmed.

Switches:
  --help, -h    show this text;  --version  show the version

Keys anywhere: Ctrl-L or Alt-L redraws the screen, Ctrl-C ends without saving.

Environment:
  TERM          the terminal type, for its keys and its screen (unknown or dumb: refused)

Files:
  TELVER.CFG    the configuration in the current directory (created when missing)

Exit codes:
  0    the editor was left normally
  1    no terminal on standard output, one smaller than 80 by 25, or one it cannot draw
  255  interrupted (Ctrl-C, SIGINT, SIGTERM)
  other  a run-time I/O error with its number

See telsetup(1) and telver(1).)";
}

// Adjacent literals are joined at compile time, so ZQ_VERSION has to expand to a string literal.
std::string_view TelsetupVersion() { return "telsetup " ZQ_VERSION; }

}  // namespace setup
