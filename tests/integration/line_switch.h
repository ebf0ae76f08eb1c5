#pragma once
// The door's line on a pseudo-terminal the test holds, switched as a telephone exchange would
// switch it: first to the caller of the first call, played here, then, from the door's hang-up
// of that call (the "+++" before its ATH0) on, joined byte for byte to a modem the test has open.
// A soft modem without a data mode cannot carry the first call; from the hang-up on, everything
// the door sends to the modem and the modem to the door passes here unchanged.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "child_program.h"

namespace testsupport {

// The caller waits for `expect` from the door, then types `keys`.
struct CallerStep {
  std::string expect;
  std::string keys;
};

class LineSwitch {
 public:
  LineSwitch();
  ~LineSwitch();
  LineSwitch(const LineSwitch&) = delete;
  LineSwitch& operator=(const LineSwitch&) = delete;

  // The device the door opens as its line (ZQ_COMn).
  const std::string& DoorSide() const { return name_; }

  // Plays `caller`, then joins the door to the modem on `modemLine` until `door` ends or
  // `patience` has passed; `eachTurn` runs at every turn of the wait (a sysop's keys, a signal).
  // Returns the door's exit code, -1 when it had not ended.
  int Run(ChildProgram& door, const std::vector<CallerStep>& caller, int modemLine, std::chrono::seconds patience,
          const std::function<void()>& eachTurn = {});

  // What the door sent before the hang-up: the caller's screens.
  const std::string& CallerSaw() const { return callerSaw_; }
  // What the door sent to the modem, from the "+++" on.
  const std::string& ToModem() const { return toModem_; }
  // Both directions after the join, control characters in caret form: a line for each command
  // of the door's ("door  ATH0^M") and each line of the modem's ("modem ATH0^M^M^J").
  std::string Transcript() const;

 private:
  // The caller's part: answers what the door sent; true once the door has begun to hang up.
  bool CallerHears(const std::vector<CallerStep>& caller);
  // Waits up to `ms` for either side, then passes on what came.
  void Turn(const std::vector<CallerStep>& caller, int modemLine, int ms);
  void Pass(const std::string& bytes, int to);

  int master_ = -1;
  int slave_ = -1;  // held open, so the master never reads as hung up while the door is not on it
  std::string name_;
  std::string callerSaw_;
  std::size_t heardUpTo_ = 0;
  std::size_t step_ = 0;
  bool joined_ = false;
  std::string toModem_;
  std::string transcript_;
  std::string unfinishedFromDoor_;  // the transcript's unfinished lines
  std::string unfinishedFromModem_;
};

// The door's commands to the modem in order, from what it sent: "+++" and each command line
// without its CR; a lone CR (which ends a dial) is an empty command.
std::vector<std::string> ModemCommands(const std::string& sent);

}  // namespace testsupport
