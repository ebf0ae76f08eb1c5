/*
 * Checks the text of a debug log line, the file it goes to and the case where none is written: the
 * tests set the shared session or the fixture's clock, call the logger and read the result back.
 */
#include "doorkit/debug_log.h"

#include <gtest/gtest.h>

#include "support/kit_fixture.h"

namespace doorkit {
namespace {

class DebugLogTest : public testsupport::KitTest {
 protected:
  DebugLogTest() { session.DebugEnabled = true; }
};

TEST_F(DebugLogTest, DateAndTimeTextsHaveLeadingZeros) {
  clock.Set(platform::DateTime{2005, 1, 2, 3, 4, 5});
  EXPECT_EQ(DateStr(), "01-02-05");
  EXPECT_EQ(TimeStr(), "03:04:05");
}

TEST_F(DebugLogTest, LinesGoToTheLogOfTheNodeInTheProgramDirectory) {
  clock.Set(platform::DateTime{1993, 3, 15, 14, 5, 9});
  session.NodeText = "12";
  DebugLog("GetEnvironment End");
  DebugLogWithPrefix(" * ", "Converting");
  EXPECT_EQ(dir.Read("DEBUG12.ZQD"),
            " % 03-15-93  14:05:09   GetEnvironment End\r\n"
            " * 03-15-93  14:05:09   Converting\r\n");
}

TEST_F(DebugLogTest, ALongMessageIsCutSoTheLineIs255Characters) {
  DebugLog(std::string(300, 'x'));
  const std::string log = dir.Read("DEBUG01.ZQD");
  // The marker, date, time and spacing take 3 + 8 + 2 + 8 + 3 = 24 characters, so 231 of the 300
  // are kept; the 2 more are the CR LF, which the limit of 255 leaves out.
  EXPECT_EQ(log.size(), 255u + 2u);
  EXPECT_EQ(log.substr(24, 231), std::string(231, 'x'));
}

TEST_F(DebugLogTest, AnExistingLogIsAppendedToNeverReplaced) {
  dir.Write("DEBUG01.ZQD", "earlier run\r\n");
  DebugLog("again");
  EXPECT_EQ(dir.Read("DEBUG01.ZQD"), "earlier run\r\n % 03-16-93  14:05:09   again\r\n");
}

TEST_F(DebugLogTest, NothingIsWrittenWhenDebuggingIsOff) {
  session.DebugEnabled = false;
  DebugLog("quiet");
  DebugLogWithPrefix(" * ", "quiet");
  EXPECT_FALSE(dir.Exists("DEBUG01.ZQD"));
}

}  // namespace
}  // namespace doorkit
