#pragma once
// The scripted caller: a plain-text script of steps, one a line, played on the caller's line.
//
//   # a comment; blank lines are skipped
//   timeout 30          time-out of the expect and answer steps that follow (default 30s)
//   expect TEXT         wait until TEXT arrives (searching after the previous match)
//   send TEXT           send TEXT at once
//   type TEXT           send TEXT one character at a time, chardelay apart, as a person types
//   chardelay 0.05      pause between typed characters (default 50ms)
//   answer              wait for RING, then send ATA and CR
//   hangup              guard time, "+++", guard time, then ATH and CR
//   guard 1.1           the silence around "+++" for hangup (default 1.1s)
//   sleep 2             go on receiving for a while
//
// TEXT is the rest of the line; put it in double quotes to keep spaces at its ends. Both forms
// take the escapes \r \n \t \e \\ \" and \xHH. Times are seconds, or a number with s or ms.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "modemsim/modem_types.h"

namespace modemsim {

class TerminalLine;

struct ScriptStep {
  enum class Kind { kExpect, kSend, kType, kAnswer, kHangUp, kSleep, kTimeout, kCharDelay, kGuard };
  Kind kind = Kind::kSleep;
  std::string text;
  Millis duration{0};
  int lineNumber = 0;
  bool operator==(const ScriptStep&) const = default;
};

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws ScriptError naming the line of the first step it cannot read.
std::vector<ScriptStep> ParseCallerScript(std::string_view script);

struct ScriptOutcome {
  bool completed = false;
  std::string failure;  // which step failed and why
};

// Plays the steps on the line. Every wait is bounded by its time-out.
ScriptOutcome RunCallerScript(TerminalLine& line, const std::vector<ScriptStep>& steps);

}  // namespace modemsim
