// Both programs ending early on a terminal that answers the Alt mode's query a few milliseconds
// after it arrives, as xterm does, with the mode on or off before: whatever ends them (a refusal
// of the size, a run-time error, a refusal before the first screen, a signal), the answers are
// read by the program and none is left for the shell, and the mode and the terminal's modes are
// as they were found.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "call_rig.h"
#include "child_program.h"
#include "support/delayed_answering_terminal.h"
#include "support/pseudo_terminal.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using testsupport::DelayedAnsweringTerminal;
using testsupport::ChildProgram;

constexpr auto kPatience = 20s;

struct EarlyEnd {
  const char* how;
  std::function<void(const testsupport::CallRig&)> prepare;  // the board or TELSETUP's directory
  std::function<void(DelayedAnsweringTerminal&, ChildProgram&)> end;  // after the start; none: it ends alone
  int rows = 25;
  int cols = 80;
  int exitCode = 0;  // -1: any but 0
};

void ExpectLeftAsFound(DelayedAnsweringTerminal& terminal, const std::string& foundModes, bool modeOn, const char* how) {
  EXPECT_EQ(terminal.LeftToRead(), "") << how << ": answers left for the shell";
  EXPECT_EQ(terminal.ModeOn(), modeOn) << how << ": the Alt mode as found";
  EXPECT_EQ(terminal.Modes(), foundModes) << how << ": the terminal's modes as found";
}

void ExpectExit(ChildProgram& program, const EarlyEnd& end) {
  const std::optional<int> code = program.WaitForExit(kPatience);
  ASSERT_TRUE(code.has_value()) << end.how << ": still running";
  if (end.exitCode >= 0) EXPECT_EQ(*code, end.exitCode) << end.how;
  else EXPECT_NE(*code, 0) << end.how;
}

TEST(EarlyEndTest, TelsetupLeavesNoAnswerAndTheModeAsFound) {
  const EarlyEnd ends[] = {
      {"a terminal too small", {}, {}, 20, 70, 1},
      {"a TELVER.CFG that cannot be read",
       [](const testsupport::CallRig& dir) {
         std::filesystem::remove(dir.DoorDir() + "TELVER.CFG");
         std::filesystem::create_directory(dir.DoorDir() + "TELVER.CFG");
       },
       {},
       25, 80, -1},
      {"SIGTERM at the main screen", {},
       [](DelayedAnsweringTerminal& terminal, ChildProgram& program) {
         ASSERT_TRUE(terminal.WaitForOutput("TELSETUP 1.00"));
         program.Signal(SIGTERM);
       },
       25, 80, 255},
  };
  for (const bool modeOn : {false, true}) {
    for (const EarlyEnd& end : ends) {
      testsupport::CallRig dir;  // TELSETUP runs in the board's door directory
      if (end.prepare) end.prepare(dir);
      DelayedAnsweringTerminal terminal(modeOn, true, end.rows, end.cols);
      const std::string found = terminal.Modes();
      ChildProgram::Options options(dir.DoorDir(), {"TERM=xterm"}, "");
      options.terminal = terminal.Name();
      ChildProgram telsetup({TELSETUP_BINARY}, options);
      if (end.end) end.end(terminal, telsetup);
      ExpectExit(telsetup, end);
      ExpectLeftAsFound(terminal, found, modeOn, end.how);
    }
  }
}

// The door with the sysop's screen on the terminal (ZQ_CONSOLE) and its line on another.
struct DoorOnConsole {
  DoorOnConsole(bool modeOn, const EarlyEnd& end, const std::string& comPort = "")
      : terminal(modeOn, true, end.rows, end.cols) {
    if (end.prepare) end.prepare(rig);
    found = terminal.Modes();
    std::filesystem::create_directory(scratch.File("lock"));
    ChildProgram::Options options(rig.NodeDir(),
                                  {"RA=C:\\RA", "ZQ_DRIVE_C=" + rig.BoardDir(), "ZQ_LOCK_DIR=" + scratch.File("lock"),
                                   "ZQ_COM1=" + (comPort.empty() ? line.Name() : comPort),
                                   "ZQ_CONSOLE=" + terminal.Name(), "TERM=xterm"},
                                  scratch.File("stdout"));
    door = std::make_unique<ChildProgram>(std::vector<std::string>{rig.DoorDir() + "telver", "/N1"}, options);
  }

  testsupport::CallRig rig;
  testsupport::TempDir scratch;
  testsupport::PseudoTerminal line;
  DelayedAnsweringTerminal terminal;
  std::string found;
  std::unique_ptr<ChildProgram> door;
};

TEST(EarlyEndTest, TelverLeavesNoAnswerAndTheModeAsFound) {
  struct DoorEnd {
    EarlyEnd end;
    std::string comPort;
  };
  const DoorEnd ends[] = {
      {{"no TELVER.CFG",
        [](const testsupport::CallRig& rig) { std::filesystem::remove(rig.DoorDir() + "TELVER.CFG"); }, {}, 25, 80, 0},
       ""},
      {{"a TELVER.CFG that cannot be read",
        [](const testsupport::CallRig& rig) {
          std::filesystem::remove(rig.DoorDir() + "TELVER.CFG");
          std::filesystem::create_directory(rig.DoorDir() + "TELVER.CFG");
        },
        {}, 25, 80, 0},
       ""},
      {{"no EXITINFO.BBS", [](const testsupport::CallRig& rig) { std::filesystem::remove(rig.NodeDir() + "EXITINFO.BBS"); },
        {}, 25, 80, 5},
       ""},
      {{"no FOSSIL line", {}, {}, 25, 80, 0}, "/nonexistent/ttyS9"},
      {{"a terminal too small", {}, {}, 20, 70, 0}, "/nonexistent/ttyS9"},
  };
  for (const bool modeOn : {false, true}) {
    for (const DoorEnd& end : ends) {
      DoorOnConsole run(modeOn, end.end, end.comPort);
      ExpectExit(*run.door, end.end);
      ExpectLeftAsFound(run.terminal, run.found, modeOn, end.end.how);
    }
  }
}

}  // namespace
