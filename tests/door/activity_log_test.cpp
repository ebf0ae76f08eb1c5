/*
 * Checks the text of log entries, and that control bytes are made visible before they reach the
 * activity, error or debug log. The expected stamps rest on the start time of the fixture's clock,
 * which tests set or advance, and the names of the logs carry the session's node number.
 */
#include "door/activity_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "door/error_log.h"
#include "doorkit/debug_log.h"

#include "support/kit_fixture.h"

namespace door {
namespace {

class ActivityLogTest : public testsupport::KitTest {};

TEST_F(ActivityLogTest, StampIsDayMonthAndTimeWithLeadingZeros) {
  EXPECT_EQ(LogStamp(), "16-Mar 14:05:09");
  clock.Set(platform::DateTime{1993, 12, 1, 0, 0, 7});
  EXPECT_EQ(LogStamp(), "01-Dec 00:00:07");
  clock.Set(platform::DateTime{1994, 1, 31, 23, 59, 59});
  EXPECT_EQ(LogStamp(), "31-Jan 23:59:59");
}

TEST_F(ActivityLogTest, FirstEntryOfANodeCreatesTheLogWithItsTwoLines) {
  WriteLog("User Aborted");
  // Two seconds, given in milliseconds: the next entry is stamped 11 instead of 09, and the
  // creation lines are not repeated.
  clock.Advance(2000);
  WriteLog("Second");
  EXPECT_EQ(dir.Read("ZUZ01.LOG"),
            "> 16-Mar 14:05:09 TELVER Node 01 Log file created.\r\n"
            ">\r\n"
            "> 16-Mar 14:05:09 TELVER Node 01 User Aborted\r\n"
            "> 16-Mar 14:05:11 TELVER Node 01 Second\r\n");
}

TEST_F(ActivityLogTest, EntriesGoToTheNodesOwnLogAndLongTextsAreCut) {
  session.NodeText = "07";
  dir.Write("zuz07.log", "> kept\r\n");  // the spelling the log already has is kept
  // 81 characters, cut to 80, so b stays and c is lost.
  WriteLog(std::string(79, 'a') + "bc");
  EXPECT_EQ(dir.Read("zuz07.log"), "> kept\r\n> 16-Mar 14:05:09 TELVER Node 07 " + std::string(79, 'a') + "b\r\n");
  EXPECT_FALSE(dir.Exists("ZUZ07.LOG"));
}

// A caller's name with ESC, BEL or an OSC sequence reaches no log raw: every control byte but the
// CR LF that ends a line is written in caret form, in the activity, error and debug logs alike.
TEST_F(ActivityLogTest, ControlBytesReachNoLogRaw) {
  struct Case {
    std::string text;
    std::string logged;
  };
  // The caret form adds 0x40 to a control byte, so ESC, 0x1b, shows as ^[, while DEL shows as ^?.
  // The third text is given its length, 14, because its NUL would otherwise end it early.
  const Case cases[] = {
      {"John \x1b]0;owned\x07 Smith", "John ^[]0;owned^G Smith"},
      {"\x1b[2J\x1b[31mred", "^[[2J^[[31mred"},
      {std::string("nul\0cr\rlf\ndel\x7f", 14), "nul^@cr^Mlf^Jdel^?"},
      {"\x9b and \xfe stay", "\x9b and \xfe stay"},
  };
  session.DebugEnabled = true;
  std::string allControls;
  for (int c = 0; c < 0x20; ++c) allControls += static_cast<char>(c);
  allControls += '\x7f';
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    WriteLog(c.text);
    // The CR LF that ends the given text is kept as a line end, and the log adds another after it.
    AppendErrorLog(c.text + "\r\n");
    doorkit::DebugLog(c.text);
    EXPECT_THAT(dir.Read("ZUZ01.LOG"), ::testing::EndsWith(" TELVER Node 01 " + c.logged + "\r\n"));
    EXPECT_THAT(dir.Read("TELVER01.ERR"), ::testing::EndsWith(c.logged + "\r\n\r\n"));
    EXPECT_THAT(dir.Read("DEBUG01.ZQD"), ::testing::EndsWith(c.logged + "\r\n"));
  }
  // LF comes before CR here with other bytes between them, so they form no line end and each byte
  // has to be rewritten.
  WriteLog(allControls);
  AppendErrorLog(allControls);
  doorkit::DebugLog(allControls);
  for (const char* log : {"ZUZ01.LOG", "TELVER01.ERR", "DEBUG01.ZQD"}) {
    std::string text = dir.Read(log);
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 2);
    EXPECT_EQ(text.find_first_of(allControls), std::string::npos) << log;
  }
}

}  // namespace
}  // namespace door
