#include "door/activity_log.h"

#include <gtest/gtest.h>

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
  WriteLog(std::string(79, 'a') + "bc");
  EXPECT_EQ(dir.Read("zuz07.log"), "> kept\r\n> 16-Mar 14:05:09 TELVER Node 07 " + std::string(79, 'a') + "b\r\n");
  EXPECT_FALSE(dir.Exists("ZUZ07.LOG"));
}

}  // namespace
}  // namespace door
