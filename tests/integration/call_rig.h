#pragma once
// A whole call of the real door on the virtual modem: the sample board of the demo copied to a
// temporary directory, the modem pair, telver /N1 on the board's side and the scripted caller on
// the other. Every wait is bounded, so a door that hangs fails the test within a minute.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/callback_config.h"
#include "exitconv/exit_info_rec.h"
#include "support/temp_dir.h"

namespace modemsim {
class TerminalLine;
}

namespace testsupport {

class ChildProgram;
class TmuxTerminal;
class PseudoTerminal;

struct CallResult {
  int doorExit = -1;    // telver's exit code, -1 when it had to be killed
  int callerExit = -1;  // modemcaller's: 0 when every step of the script was played
  std::string callerErrors;  // modemcaller's report of the step that failed
  std::string callerSaw;
  std::string localScreen;  // the door's local byte stream
  std::string transcript;   // what the modems sent, received and did
};

// Keys the sysop types on the local keyboard once the activity log holds a line with `whenLogged`;
// or, with `signal`, that signal sent to the door then, as the system stopping it.
struct SysopKeys {
  std::string whenLogged;
  std::string keys;
  int signal = 0;
};

// How the board hands the door its line, and where the sysop's screen is.
struct DoorStart {
  enum class Line {
    kDevice,      // ZQ_COM1 names the modem's device
    kStandardIo,  // the line is the door's standard input, output and controlling terminal; ZQ_COM1=-
    kStandardIoByPath,  // the same, with ZQ_COM1 naming the line's device
    kDescriptor,  // the line is the door's descriptor 3 (DOOR32.SYS names it); standard I/O elsewhere
  };
  Line line = Line::kDevice;
  // ZQ_CONSOLE names a pseudo-terminal of the test's, an xterm by ZQ_CONSOLE_TERM (TERM is the
  // caller's vt100); what it receives becomes the localScreen.
  bool consoleOnPty = false;
  std::vector<std::string> args;  // after /N1
  // A program that starts the door as a board's host does (a getty and the board behind it)
  // instead of telver itself: its arguments, where "{line}" stands for the name of the line's
  // device below /dev. It opens the line itself, in a session of its own, with only PATH in its
  // environment; its exit code is the door's.
  std::vector<std::string> board;
};

class CallRig {
 public:
  // The board in the temporary directory itself, or, with a length, in a folder below it whose
  // path is that long (see MakeFolderOfLength), as a board in a deep folder of its sysop's has it.
  explicit CallRig(std::size_t boardFolderLength = 0);

  void StartDoorWith(DoorStart start) { start_ = std::move(start); }
  void EditConfig(const std::function<void(config::CallbackConfig&)>& change);
  void EditCaller(const std::function<void(exitconv::ExitInfoRec&)>& change);
  // NAME=value for the door's environment, beside those of the board or in place of the board's
  // NAME (an empty value takes it away).
  void AddDoorEnvironment(std::string nameValue) { doorEnvironment_.push_back(std::move(nameValue)); }
  // Another program holds the door's line: its UUCP lock names `pid`.
  void LockLineBy(int pid) { linePid_ = pid; }
  // Runs `action` with the BBS side's device once the modem pair is up and before the door starts
  // (another program taking the line); the door's ZQ_COM1 is the name it returns.
  void BeforeDoor(std::function<std::string(const std::string& bbsPty)> action) { beforeDoor_ = std::move(action); }
  // Runs the call with the caller's `script` (the script language of modemcaller) and the
  // modem pair's quick timings, with command echo 9 ms after each character as over a 2400 bps
  // line, followed by `modemOptions`.
  CallResult Run(const std::string& script, const std::vector<std::string>& modemOptions = {},
                 const SysopKeys& sysop = {});

  // A call with the door on a sysop's terminal of `cols` by `rows` (tmux) and the test as the
  // caller: `play` gets the caller's side of the modem pair and the terminal while the door runs.
  // Returns the door's exit code once it has ended, -1 when it did not.
  int RunOnTerminal(int cols, int rows, const std::function<void(modemsim::TerminalLine&, TmuxTerminal&)>& play);

  // Runs the door alone, with its line on a pseudo-terminal the test holds (no modems, no
  // caller): for starts that end before any call. Returns the exit code, -1 when it hung.
  // `descriptors`: the test's descriptors the door gets, as (the test's, the door's number).
  // `line`: the test's own pseudo-terminal as the line, and `serve` what the test does on it
  // every 50 ms while the door runs (by default it reads what arrived, so the line never fills).
  int RunWithoutCall(const std::vector<std::pair<int, int>>& descriptors = {}, PseudoTerminal* line = nullptr,
                     const std::function<void(PseudoTerminal&)>& serve = {});

  exitconv::ExitInfoRec CallerRecord() const;
  std::string NodeFile(const std::string& name) const;
  void WriteNodeFile(const std::string& name, const std::string& bytes);
  void RemoveNodeFile(const std::string& name);
  std::string DoorFile(const std::string& name) const;
  bool DoorFileExists(const std::string& name) const;
  // The board's root (ending in "/"): door/, node1/ and ra/ are in it.
  const std::string& BoardDir() const { return board_; }
  const std::string& DoorDir() const { return door_; }
  const std::string& NodeDir() const { return node_; }
  // The texts of the activity log, without the stamp in front.
  std::vector<std::string> ActivityLog() const;

 private:
  // The door's environment and start options for a line on `linePty`.
  std::vector<std::string> DoorEnvironment(const std::string& linePty, const std::string& consolePty) const;
  // Starts the modem pair with the quick timings and `modemOptions`, and the lock the rig was
  // told of; false (a failure reported) when the pair names no devices.
  bool StartModems(std::optional<ChildProgram>& modems, const std::vector<std::string>& modemOptions,
                   std::string& bbsPty, std::string& callerPty);

  TempDir root_;
  std::string board_;
  std::string door_;
  std::string node_;
  DoorStart start_;
  std::vector<std::string> doorEnvironment_;
  int linePid_ = 0;
  std::function<std::string(const std::string&)> beforeDoor_;
};

// Text with its ANSI colour and cursor sequences removed.
std::string WithoutAnsi(const std::string& text);

// The caller's answers on the first call up to the hang-up: a key at the information screen,
// `menu` (the voice number: "expect > :" and "send 1"), keys at the screening and the
// explanation, Y to the number, a key, Y to answering, a key.
std::string FirstCallSteps(const std::string& menu = "expect > :\nsend 1\n");
// The callback answered: the hang-up of the first call (awaited for up to `hangUpPatienceSecs`),
// RING, ATA, CONNECT, a key at the greeting.
std::string AnswerCallBackSteps(int hangUpPatienceSecs = 40);

}  // namespace testsupport
