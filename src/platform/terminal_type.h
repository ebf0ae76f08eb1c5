#pragma once
// Which terminal description draws the local screen: the one TERM (or the setting that names the
// terminal's type) names, or, where that one is not installed, a close known one of the same family.
#include <string>
#include <string_view>

namespace platform {

struct TerminalType {
  enum class Verdict {
    kUsable,         // `description` draws it
    kNotATerminal,   // the output is a pipe, a file or nothing
    kUnset,          // the type is not set
    kUnknown,        // no description of TERM (nor of a close one) is installed
    kNotFullScreen,  // the description cannot move the cursor (TERM=dumb, a printing terminal)
  };
  Verdict verdict = Verdict::kNotATerminal;
  std::string variable = "TERM";  // the setting the type was taken from
  std::string term;               // its value as found
  std::string description;  // the description to use, when usable
};

// The close known description to try when TERM's own is missing, or empty when there is none
// that is safe: variants of xterm draw as xterm, tmux and variants of screen as screen.
std::string FallbackTerminalType(std::string_view term);

// A sentence for the sysop on why a terminal of this type is not drawn (empty when it is).
std::string TerminalTypeProblem(const TerminalType& type);

}  // namespace platform
