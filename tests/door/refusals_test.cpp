// The numbers the door will not dial: each refusal tells the caller why in one line, leaves its
// line in the activity log and ends as the door's other refusals of a callback do.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "door/board_fixture.h"
#include "door/callback.h"
#include "door/door_state.h"
#include "door/start_up.h"
#include "support/caller_colours.h"
#include "support/hudson_reader.h"

namespace door {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;

class RefusalsTest : public BoardTest {};

TEST_F(RefusalsTest, EachRefusalTellsTheCallerLogsAndEndsWithZero) {
  // One row describes a refusal from start to end: the phones on record, the keys typed, the part
  // of the door to run, and the three texts it must leave with the caller, in the log and in the
  // notice to the sysop.
  struct Case {
    const char* what;
    std::string voice;
    std::string data;
    std::string keys;
    std::function<void()> steps;
    const char* callerText;
    std::string logLine;
    const char* abortReason;
  };
  const auto wholeCall = [] { RunMainSequence(); };
  // Goes straight to the dial, past the entry checks and the menu, so it has to set the
  // configuration and the number itself. The prefix and the chosen part join to "1-555-CALL", as
  // the log line shows.
  const auto dialOnly = [this] {
    Door().Config = cfg;  // as the entry checks load it
    Door().CallbackNumber = {.chosen = "555-CALL", .prefix = "1-"};  // long distance
    CallBack();
  };
  // In " 1xq" the blank leaves the information screen, 1 picks the voice number, x answers the
  // pause after the refusal and q quits the menu; a refused record thus does not end the call by
  // itself. The escape character in the data number must appear in the log as a dot.
  const Case cases[] = {
      {"a voice number on record with a modem command", "555-1234|ATS", "313-555-9876", " 1xq", wholeCall,
       "Your voice number on record is not a phone number the BBS can dial.\r\n",
       "Refused voice number on record 555-1234|ATS - not a phone number", "User Quit Without Attempting Callback"},
      {"a data number on record with a screen clear", "313-555-1234", "555-12\x1b[2J", " 2xq", wholeCall,
       "Your data number on record is not a phone number the BBS can dial.\r\n",
       "Refused data number on record 555-12.[2J - not a phone number", "User Quit Without Attempting Callback"},
      {"a number that reaches the dial with letters", "313-555-1234", "313-555-9876", "", dialOnly,
       "That phone number cannot be dialled.\r\n", "Refused to dial 1-555-CALL - not a phone number",
       "Phone Number Not Dialable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetDoor();
    caller.voicePhone = c.voice;
    caller.dataPhone = c.data;
    OpenBoard();
    // Starts each case with an empty message base, because exactly one notice is expected below.
    testsupport::WriteHudsonBase(systemDir, 0, 0);
    port.Type(c.keys);

    EXPECT_EQ(Run(c.steps), Exited(0));
    EXPECT_THAT(Seen(), HasSubstr(c.callerText));
    EXPECT_EQ(testsupport::CallerColours(port.Sent()).Mismatch({{c.callerText, {0, 3}}}), "");  // the door's cyan
    // A superset is enough here, as the whole call also logs lines that have nothing to do with
    // the refusal.
    EXPECT_THAT(LogTexts(), IsSupersetOf({c.logLine, std::string("User Aborted")}));
    EXPECT_THAT(Notices(), ElementsAre(std::string("NOTUSED - ") + c.abortReason));
    EXPECT_TRUE(port.Dtr()) << "the caller is not hung up on";
  }
}

}  // namespace
}  // namespace door
