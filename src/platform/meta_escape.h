#pragma once
// xterm's metaSendsEscape (DEC private mode 1036). With xterm's defaults Alt and a letter arrive
// as the letter with its eighth bit set, which cannot be told from a typed accented letter; with
// the mode set they arrive as Esc and the letter. The terminal is asked first (DECRQM); only an
// answer that the mode is off is followed by the set and a second query, whose answer tells
// whether the terminal took it. A terminal that does not answer is sent nothing more, so there is
// nothing to put back: such terminals (rxvt-unicode, tmux, screen, the Linux console) send Alt as
// Esc and the letter already.
#include <cstdint>
#include <string_view>

namespace platform {

class MetaSendsEscape {
 public:
  static constexpr int kMode = 1036;
  // How long a terminal that answers is given for its answer; one that answers does so at once.
  static constexpr std::int64_t kAnswerWaitMs = 400;

  // What to send at start (steady time nowMs): the query alone.
  std::string_view Start(std::int64_t nowMs);
  // A terminal's answer (DECRPM) to a query of `mode`, at nowMs; returns what to send in reply
  // (the set and its query after an answer that the mode is off). Others than kMode are not
  // this one's.
  std::string_view Answer(int mode, int state, std::int64_t nowMs);
  // A query was sent and its answer may still come: the time until which it is waited for, or
  // -1 when none is due.
  std::int64_t AnswerDueUntilMs() const;
  // An eighth-bit byte or a UTF-8 character is Alt and a letter: the terminal said that the mode
  // is off and did not take the set.
  bool EighthBitIsAlt() const { return eighthBitAlt_; }
  // What to send at the end and before a shell: the mode put back as found.
  std::string_view EndSequence() const { return setSent_ ? "\x1b[?1036l" : ""; }
  // What to send when the program takes the terminal back after a shell.
  std::string_view ResumeSequence() const { return setSent_ ? "\x1b[?1036h" : ""; }

 private:
  int queriesDue_ = 0;
  std::int64_t lastQueryMs_ = 0;
  bool setSent_ = false;
  bool eighthBitAlt_ = false;
};

}  // namespace platform
