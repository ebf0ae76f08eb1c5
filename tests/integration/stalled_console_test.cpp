// A whole call with the sysop's screen on a terminal whose other side is never read, as a
// stalled SSH session or tmux client leaves one: the terminal is full from the start, the local
// screen is dropped with one line in the activity log, and the caller's call and the door's end
// go on as if the screen were there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "call_rig.h"
#include "exitconv/exit_info_rec.h"
#include "support/pseudo_terminal.h"

namespace {

using exitconv::ExitInfoRec;

TEST(StalledConsoleTest, AConsoleTerminalNeverReadHoldsUpNeitherTheCallNorTheEnd) {
  testsupport::CallRig rig;
  testsupport::PseudoTerminal console;  // never read
  testsupport::FillTerminal(console.Name());
  rig.AddDoorEnvironment("ZQ_CONSOLE=" + console.Name());
  rig.AddDoorEnvironment("TERM=xterm");
  const auto call = rig.Run(testsupport::FirstCallSteps() + testsupport::AnswerCallBackSteps() +
                            "expect password :\ntype demo\\r\nexpect Returning you to\n");
  EXPECT_EQ(call.doorExit, 0) << "the door ended, with its normal code";
  EXPECT_EQ(call.callerExit, 0) << call.callerErrors;
  EXPECT_EQ(rig.CallerRecord().Get(ExitInfoRec::kSecurityLevel), 100);
  const std::vector<std::string> log = rig.ActivityLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), "Local screen dropped: its terminal took no output for 2 seconds"), 1);
}

}  // namespace
