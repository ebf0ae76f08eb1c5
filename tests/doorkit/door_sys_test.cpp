/*
 * Tests how door drop files are read into the session and how account changes go back into
 * DOOR.SYS. The date helpers are tried as plain functions, then DoorSysFile as a line editor on
 * one odd file. The later tests write a drop file, set the session's mode switches, call
 * GetDorinfo and then an account operation, and compare the bytes on disk. The switches have to be
 * set before GetDorinfo, because they choose which file it opens. What it read also matters later:
 * a write-back is refused when the file no longer matches that reading.
 */
#include "doorkit/door_sys.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "doorkit/drop_files.h"
#include "doorkit/session.h"
#include "drop_test_support.h"
#include "exitconv/exit_info_rec.h"
#include "support/kit_fixture.h"

namespace doorkit {
namespace {

using exitconv::ExitInfoRec;

TEST(DateInFormatOf, KeepsTheSeparatorAndTheYearWidthTheLineHolds) {
  struct Case {
    std::string existing, date, written;
  };
  // The old line decides the form and the new date gives only the digits. A four-digit year in the
  // old line widens the new one, 27 to 2027 but 85 to 1985, and the blank after 1999 is not
  // carried over. A line that is empty or holds no date gets slashes and a two-digit year.
  const Case cases[] = {
      {"01/01/93", "02-19-27", "02/19/27"},     {"01-01-1993", "02-19-27", "02-19-2027"},
      {"12.31.1999 ", "02-19-85", "02.19.1985"}, {"", "02-19-27", "02/19/27"},
      {"never", "02-19-27", "02/19/27"},         {"1/1/93", "02-19-27", "02/19/27"},
  };
  for (const Case& c : cases) EXPECT_EQ(DateInFormatOf(c.existing, c.date), c.written) << c.existing;
  // The way back: separators become dashes and a four-digit year loses its century. A date of
  // zeros passes through and an empty text stays empty, so a missing date does not turn into an
  // invented one.
  EXPECT_EQ(DateAsMmDdYy("12/31/1999"), "12-31-99");
  EXPECT_EQ(DateAsMmDdYy("01/02/93"), "01-02-93");
  EXPECT_EQ(DateAsMmDdYy("00/00/00"), "00-00-00");
  EXPECT_EQ(DateAsMmDdYy(""), "");
}

class DoorSysFileTest : public testsupport::KitTest {
 protected:
  // The tests name their files without a path, so the test's own directory has to be the current
  // one.
  DoorSysFileTest() : inDropDir(dir.Path()) {}
  testsupport::ScopedCurrentDir inDropDir;
};

TEST_F(DoorSysFileTest, ARewriteChangesOnlyTheLinesSetAndKeepsEveryLineEnd) {
  const std::string text = "COM1:\r\n2400\nx\r\r\n  spaced  \r\nlast\x1a trailing junk\r\n";
  dir.Write("DOOR.SYS", text);
  DoorSysFile file = DoorSysFile::Read("door.sys");
  EXPECT_EQ(file.Style(), DoorSysStyle::kGap);
  EXPECT_EQ(file.LineCount(), 6);
  EXPECT_EQ(file.Line(4), "");
  EXPECT_EQ(file.Line(5), "  spaced  ");
  EXPECT_EQ(file.Line(7), "");
  EXPECT_EQ(file.Content(), text);
  EXPECT_TRUE(file.SetLine(2, "9600"));
  EXPECT_TRUE(file.SetLine(6, "LAST"));
  EXPECT_FALSE(file.SetLine(7, "beyond"));
  file.Write("door.sys");
  EXPECT_EQ(dir.Read("DOOR.SYS"), "COM1:\r\n9600\nx\r\r\n  spaced  \r\nLAST\x1a trailing junk\r\n");
}

// A GAP/PCBoard DOOR.SYS of 25 lines with the caller's phones, password, level and expiry.
std::string GapDoorSys(const std::string& first = "COM1:") {
  std::string text;
  for (int n = 1; n <= 25; ++n) {
    switch (n) {
      case 1: text += first; break;
      case 10: text += "JANE CALLER"; break;
      case 12: text += "313-555-1234"; break;
      case 13: text += "313-555-9876"; break;
      case 14: text += "Secret"; break;
      case 15: text += "10"; break;
      case 25: text += "01-01-1993"; break;
      // Each filler line carries its own number, so a change that lands on the wrong line shows in
      // the comparison, and a test can cut the file at a known line.
      default: text += "L" + std::to_string(n);
    }
    text += "\r\n";
  }
  return text;
}

TEST_F(DoorSysFileTest, WithoutExitInfoTheAccountOperationsWriteTheLinesHostsReadBack) {
  dir.Write("DOOR.SYS", GapDoorSys());
  session.UseDoorSys = true;
  session.DoorSysResults = true;
  session.ExitInfoBased = false;
  GetDorinfo("1", "");
  EXPECT_EQ(session.ExitInfo.Get(ExitInfoRec::kVoicePhone), "313-555-1234");
  EXPECT_EQ(session.ExitInfo.Get(ExitInfoRec::kDataPhone), "313-555-9876");
  EXPECT_EQ(session.ExitInfo.Get(ExitInfoRec::kSubDate), "01-01-93");
  EXPECT_EQ(session.DropPassword, "Secret");

  SetSecurityLevel(100);
  SetSubscriptionDate("02-19-27");
  SetUserFlag(1, 1);  // DOOR.SYS has no flags: nothing to write
  AddMinutes(5);
  std::string expected = GapDoorSys();
  expected.replace(expected.find("\r\n10\r\n"), 6, "\r\n100\r\n");
  expected.replace(expected.find("01-01-1993"), 10, "02-19-2027");
  EXPECT_EQ(dir.Read("DOOR.SYS"), expected);
  EXPECT_EQ(session.CallerSecurity, 100);
  EXPECT_EQ(session.ExitInfo.Get(ExitInfoRec::kSecurityLevel), 100);
  EXPECT_EQ(session.ExitInfo.Get(ExitInfoRec::kSubDate), "02-19-27");
  EXPECT_FALSE(dir.Exists("exitinfo.bbs"));
}

// Another program that rewrites DOOR.SYS in place (cuts it, then writes it in parts) leaves it for
// a while with fewer lines or without its end. A write-back made then would keep only that part,
// so none is made: exit code 4, the reason, and the file as the other program left it.
TEST_F(DoorSysFileTest, ADoorSysChangedSinceItWasReadIsNotWrittenBack) {
  // The third case loses only the final LF, so all 25 texts are still there; the size in bytes is
  // what differs.
  const std::string full = GapDoorSys();
  const struct {
    const char* what;
    std::string now;
  } cases[] = {
      {"cut to nothing", ""},
      {"twenty lines written", full.substr(0, full.find("L21"))},
      {"all but the last line end", full.substr(0, full.size() - 1)},
      {"a line more", full + "L26\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("DOOR.SYS", full);
    session.UseDoorSys = true;
    session.ExitInfoBased = false;
    GetDorinfo("1", "");
    dir.Write("DOOR.SYS", c.now);
    std::vector<std::string> refusals;
    session.OnDropFileRefused = [&](const std::string& reason) { refusals.push_back(reason); };
    try {
      ChangeAccount({100, "", "02-19-27"});
      ADD_FAILURE() << "written back";
    } catch (const platform::ProgramEnd& end) {
      EXPECT_EQ(end.code, 4);
      // Only the start and the end of the reason are compared, as the middle tells the file's
      // present state and differs with each case.
      EXPECT_THAT(end.cause.step, ::testing::StartsWith("DOOR.SYS changed while the door ran (now "));
      EXPECT_THAT(end.cause.step, ::testing::EndsWith("; read as 25 lines, " + std::to_string(full.size()) +
                                                      " bytes): nothing written to it"));
      EXPECT_EQ(refusals, std::vector<std::string>{end.cause.step});
    }
    EXPECT_EQ(dir.Read("DOOR.SYS"), c.now);
  }
}

// The level and the expiry date go into DOOR.SYS in one rewrite: a kill at any of its disk calls
// leaves the old file or the new one, never one of the two lines changed alone.
TEST_F(DoorSysFileTest, TheUpgradeIsOneRewrite) {
  const std::string old = GapDoorSys();
  std::string upgraded = old;
  upgraded.replace(upgraded.find("\r\n10\r\n"), 6, "\r\n100\r\n");
  upgraded.replace(upgraded.find("01-01-1993"), 10, "02-19-2027");
  session.UseDoorSys = true;
  session.ExitInfoBased = false;
  // Each round kills one disk call later, from a fresh old file and a fresh reading. The first
  // round that is not killed has outlived every disk call, and only then must the new file be
  // there. The flag text "X" has no line in DOOR.SYS and so leaves no trace.
  for (int n = 1;; ++n) {
    SCOPED_TRACE("killed at disk call " + std::to_string(n));
    dir.Write("DOOR.SYS", old);
    GetDorinfo("1", "");
    const auto outcome = testsupport::RunKilledAt(n, [] { ChangeAccount({100, "X", "02-19-27"}); });
    const std::string now = dir.Read("DOOR.SYS");
    EXPECT_TRUE(now == old || now == upgraded) << now;
    if (outcome != testsupport::Outcome::kKilled) {
      EXPECT_EQ(outcome, testsupport::Outcome::kCompleted);
      EXPECT_EQ(now, upgraded);
      break;
    }
    // Ends the test if the operation never gets through, as the loop has no other bound.
    ASSERT_LT(n, 20);
  }
}

TEST_F(DoorSysFileTest, Door32SysNamesTheLineAndTakesDoorSysBesideItForTheResults) {
  dir.Write("DOOR32.SYS", "1\r\n7\r\n38400\r\nHost 1.0\r\n3\r\nJane Caller\r\nJaney\r\n20\r\n45\r\n0\r\n2\r\n");
  session.UseDoor32Sys = true;
  session.ExitInfoBased = false;
  GetDorinfo("1", "");
  EXPECT_FALSE(session.LocalMode);
  EXPECT_EQ(session.ComPort, 0);
  EXPECT_EQ(session.ComLineName, "fd:7");
  EXPECT_EQ(session.Door32CommType, 1);
  EXPECT_EQ(session.Door32Handle, 7);
  EXPECT_EQ(session.BaudText, "38400 BAUD,N,8,1");
  EXPECT_EQ(session.CallerName, "Jane Caller");
  EXPECT_EQ(session.CallerFirstName, "Jane");
  EXPECT_EQ(session.ExitInfo.Get(ExitInfoRec::kUserAlias), "Janey");
  EXPECT_EQ(session.CallerSecurity, 20);
  EXPECT_EQ(session.TimeLeft, 45);
  EXPECT_EQ(session.AnsiGraphics, 0);
  EXPECT_EQ(session.NodeText, "02");  // line 11, as no /N named one
  EXPECT_FALSE(session.DoorSysResults);
  EXPECT_EQ(session.DropPassword, "");

  SetSecurityLevel(100);  // only the session: there is no DOOR.SYS to take it
  EXPECT_EQ(session.CallerSecurity, 100);

  // Whether DOOR.SYS takes results is settled during a reading, so GetDorinfo has to run again
  // once the file is there.
  dir.Write("DOOR.SYS", GapDoorSys());
  GetDorinfo("1", "");
  EXPECT_TRUE(session.DoorSysResults);
  EXPECT_EQ(session.DropPassword, "Secret");
  SetSecurityLevel(90);
  EXPECT_NE(dir.Read("DOOR.SYS").find("\r\n90\r\n"), std::string::npos);
}

TEST_F(DoorSysFileTest, ARemoteAccess111StyleFileIsNeverRewritten) {
  // This style starts with the caller's name and has only five lines here, with none for a level
  // or an expiry date. Both calls therefore have to return without touching the file.
  const std::string text = "JANE CALLER\r\n1\r\n2400\r\n60\r\nGR\r\n";
  dir.Write("DOOR.SYS", text);
  session.UseDoorSys = true;
  session.DoorSysResults = true;
  session.ExitInfoBased = false;
  GetDorinfo("1", "");
  SetSecurityLevel(100);
  SetSubscriptionDate("02-19-27");
  EXPECT_EQ(dir.Read("DOOR.SYS"), text);
  EXPECT_EQ(session.DropPassword, "");
}

}  // namespace
}  // namespace doorkit
