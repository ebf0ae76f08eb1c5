/*
 * Tests caller scripts at three levels: text parsed into steps, a script played against a modem
 * pair inside the test, and the two built programs talking over their pseudo-terminals. In both
 * callback tests the two ends must move at once, so the script runs in another thread or process
 * while PlayTheDoor works the door's terminal in the test thread. Each end waits for text the
 * other causes, which ties the order of lines in kCallbackScript to the order of sends in
 * PlayTheDoor.
 */
#include "modemsim/caller_script.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>

#include "child_process.h"
#include "live_modems.h"
#include "support/temp_dir.h"

namespace modemsim {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using Kind = ScriptStep::Kind;

// The defaults stand for what a step does not carry: a hangup has neither text nor duration, a
// sleep only a duration, a send only text.
ScriptStep Step(Kind kind, int lineNumber, std::string text = {}, Millis duration = Millis(0)) {
  ScriptStep step;
  step.kind = kind;
  step.text = std::move(text);
  step.duration = duration;
  step.lineNumber = lineNumber;
  return step;
}

TEST(CallerScript, ReadsOneStepALine) {
  const std::string script =
      "# the caller of a callback\n"
      "timeout 20\n"
      "\n"
      "expect Press any key\r\n"
      "send \\r\n"
      "   answer   \n"
      "expect \"  spaced  \"\n"
      "type SECRET\\r\n"
      "chardelay 20ms\n"
      "guard 1.5s\n"
      "sleep 0.25\n"
      "hangup\n";
  // A time without a unit is in seconds: "20" gives 20s and "0.25" gives 250ms.
  EXPECT_EQ(ParseCallerScript(script),
            (std::vector<ScriptStep>{
                Step(Kind::kTimeout, 2, "", 20s),
                Step(Kind::kExpect, 4, "Press any key"),
                Step(Kind::kSend, 5, "\r"),
                Step(Kind::kAnswer, 6),
                Step(Kind::kExpect, 7, "  spaced  "),
                Step(Kind::kType, 8, "SECRET\r"),
                Step(Kind::kCharDelay, 9, "", 20ms),
                Step(Kind::kGuard, 10, "", 1500ms),
                Step(Kind::kSleep, 11, "", 250ms),
                Step(Kind::kHangUp, 12),
            }));
}

TEST(CallerScript, NamesTheLineOfAStepItCannotRead) {
  const std::pair<std::string, std::string> cases[] = {
      {"answer\njump 3\n", "line 2: unknown step \"jump\""},
      {"expect\n", "line 1: the text is empty"},
      {"send \"\"\n", "line 1: the text is empty"},
      {"send \\q\n", "line 1: unknown or incomplete escape"},
      {"sleep soon\n", "line 1: not a time"},
      {"answer now\n", "line 1: answer takes nothing after it"},
  };
  for (const auto& [script, message] : cases) {
    try {
      ParseCallerScript(script);
      // Reached only when the parser accepts the script, since a ScriptError jumps past it.
      ADD_FAILURE() << script;
    } catch (const ScriptError& error) {
      EXPECT_THAT(error.what(), HasSubstr(message)) << script;
    }
  }
}

// The door's part of a callback: hang up the first call, dial, greet, read the password.
void PlayTheDoor(TerminalLine& door) {
  // Must come before the escape: the script's first wait is for "hang up now", and the escape
  // starts with a silence.
  door.Send("The BBS will hang up now.\r\n");
  LiveModems::Escape(door);
  door.Send("ATH0\r");
  LiveModems::Expect(door, "\r\nOK\r\n");
  // CONNECT can only follow once the script has seen RING and answered, so the next wait depends
  // on the other side's progress.
  door.Send("ATDT5551234\r");
  LiveModems::Expect(door, "\r\nCONNECT 2400\r\n");
  door.Send("Please enter your password : ");
  LiveModems::Expect(door, "SECRET\r");
  LiveModems::Expect(door, "\r\nNO CARRIER\r\n");
}

// The 0.3 s guard is longer than the 200 ms the modems are given in both callback tests. The
// doubled backslashes leave \r and \n as escapes for the script parser to turn into bytes.
constexpr const char* kCallbackScript =
    "timeout 5\n"
    "guard 0.3\n"
    "chardelay 10ms\n"
    "expect hang up now\n"
    "expect NO CARRIER\n"
    "answer\n"
    "expect CONNECT 2400\n"
    "expect password :\n"
    "type SECRET\\r\n"
    "hangup\n"
    "expect \\r\\nOK\\r\\n\n";

TEST(CallerScript, PlaysTheCallerOfACallback) {
  LiveModems modems(QuickSettings());
  modems.OpenBoth();
  // std::launch::async is needed: a deferred script would start only at get(), after PlayTheDoor
  // had waited in vain for an answer.
  auto caller = std::async(std::launch::async, [&] {
    return RunCallerScript(*modems.caller, ParseCallerScript(kCallbackScript));
  });
  PlayTheDoor(*modems.door);
  const ScriptOutcome outcome = caller.get();
  EXPECT_TRUE(outcome.completed) << outcome.failure;
  // In "ATA\r\r\nCONNECT" the first CR is the echo of the command's end, and the CR LF after it
  // opens the result line.
  EXPECT_THAT(modems.caller->Received(), HasSubstr("\r\nRING\r\nATA\r\r\nCONNECT 2400\r\nPlease enter"));
}

TEST(CallerScript, AWaitThatTimesOutFailsTheScriptAtItsLine) {
  LiveModems modems(QuickSettings());
  modems.OpenBoth();
  // Nobody dials here, so the wait for RING inside the answer step runs out.
  const ScriptOutcome outcome = RunCallerScript(*modems.caller, ParseCallerScript("timeout 200ms\nanswer\n"));
  EXPECT_FALSE(outcome.completed);
  EXPECT_EQ(outcome.failure, "line 2: no \"RING\" within 0.2s");
}

// The two programs as the demo and the door's tests run them.
TEST(CallerScript, TheProgramsPlayACallbackTogether) {
  testsupport::TempDir dir;
  // The caller says it is there first, so the door does not talk to a port nobody has open.
  dir.Write("callback.script", std::string("send ready\\r\\n\n") + kCallbackScript);
  dir.Write("stuck.script", "timeout 100ms\nexpect nothing of the kind\n");
  ChildProcess modemsim({BUILD_ROOT "/tools/modemsim/modemsim", "--guard", "200ms", "--dial-delay", "50ms",
                         "--connect-delay", "50ms", "--linger", "100ms", "--time-limit", "30s", "--transcript",
                         dir.File("transcript")});
  const std::string listing = modemsim.ReadLines(2, 5s);
  const std::size_t callerAt = listing.find("\nCALLER_PTY=");
  ASSERT_TRUE(listing.starts_with("BBS_PTY=") && callerAt != std::string::npos) << listing;
  // "BBS_PTY=" is 8 characters and "\nCALLER_PTY=" is 12; the 13 in the next line also takes off
  // the closing newline. With "BBS_PTY=/dev/pts/5\nCALLER_PTY=/dev/pts/6\n", callerAt is 18 and
  // the size 41, which leaves 10 characters for the second path.
  const std::string bbsPath = listing.substr(8, callerAt - 8);
  const std::string callerPath = listing.substr(callerAt + 12, listing.size() - callerAt - 13);
  auto door = std::make_unique<TerminalLine>(bbsPath);

  // Has to end before the next caller starts, as both open the same port.
  ChildProcess stuck({BUILD_ROOT "/tools/modemsim/modemcaller", callerPath, dir.File("stuck.script")});
  EXPECT_EQ(stuck.WaitForExit(5s), 1);

  ChildProcess caller({BUILD_ROOT "/tools/modemsim/modemcaller", "--output", dir.File("caller.out"), callerPath,
                       dir.File("callback.script")});
  LiveModems::Expect(*door, "ready\r\n");
  PlayTheDoor(*door);
  // Waiting for the exit first means the output file is complete when it is read.
  EXPECT_EQ(caller.WaitForExit(10s), 0);
  EXPECT_THAT(dir.Read("caller.out"), HasSubstr("\r\nRING\r\nATA\r\r\nCONNECT 2400\r\nPlease enter"));
  // Closes the door's port while the test still runs, because modemsim is expected to end by
  // itself once both ports are closed.
  door.reset();
  EXPECT_EQ(modemsim.WaitForExit(5s), 0) << "both ports closed";
  EXPECT_THAT(dir.Read("transcript"), HasSubstr("bbs dials T5551234: ring"));
}

}  // namespace
}  // namespace modemsim
