#include "platform/terminal_type.h"

namespace platform {

std::string FallbackTerminalType(std::string_view term) {
  // A family's name with a suffix ("-256color", "-direct", "-bce", ...) or its tmux counterpart
  // draws the same cells; other families are not guessed at.
  if (term.starts_with("xterm-")) return "xterm";
  if (term == "tmux" || term.starts_with("tmux-") || term.starts_with("screen-")) return "screen";
  return "";
}

std::string TerminalTypeProblem(const TerminalType& type) {
  const std::string named = "\"" + type.term + "\" (" + type.variable + ")";
  switch (type.verdict) {
    case TerminalType::Verdict::kUsable: return "";
    case TerminalType::Verdict::kNotATerminal: return "the local screen is not a terminal";
    case TerminalType::Verdict::kUnset: return "the terminal type is not set (" + type.variable + ")";
    case TerminalType::Verdict::kUnknown: return "the terminal type " + named + " is unknown";
    case TerminalType::Verdict::kNotFullScreen: return "the terminal type " + named + " cannot place the cursor";
  }
  return "";
}

}  // namespace platform
