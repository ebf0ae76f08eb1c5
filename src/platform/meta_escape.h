#pragma once
// xterm's metaSendsEscape (DEC private mode 1036). With xterm's defaults Alt and a letter arrive
// as the letter with its eighth bit set, which cannot be told from a typed accented letter; with
// the mode set they arrive as Esc and the letter. The mode is asked for at start between two
// queries (DECRQM): the first answer tells whether the terminal had it already, the second
// whether it took. Terminals that do not know the query do not answer.
#include <string_view>

namespace platform {

class MetaSendsEscape {
 public:
  static constexpr int kMode = 1036;

  // What to send at start: query, set, query.
  static std::string_view StartSequence() { return "\x1b[?1036$p\x1b[?1036h\x1b[?1036$p"; }
  // The mode set again without asking (after a shell).
  static std::string_view SetSequence() { return "\x1b[?1036h"; }
  // A terminal's answer (DECRPM) to a query of `mode`; others than kMode are not this one's.
  void Answer(int mode, int state);
  // The terminal said that the mode is set now: the eighth-bit form is a typed letter.
  bool Confirmed() const { return confirmed_; }
  // What to send at the end: the mode reset, unless the terminal had it set before the start.
  std::string_view EndSequence() const { return foundSet_ ? "" : "\x1b[?1036l"; }

 private:
  int answers_ = 0;
  bool foundSet_ = false;
  bool confirmed_ = false;
};

}  // namespace platform
