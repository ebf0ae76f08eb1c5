/*
 * Runs EntryChecks() against a board laid out in a test directory and checks how the run ended and
 * what reached the caller, the console, the activity log and the drop file. A test sets `caller`
 * and `cfg`, calls OpenBoard(), queues the caller's keys and then runs; session state is changed
 * after OpenBoard(). A missing configuration or exchange list ends the run early, a caller who
 * needs no callback ends it with 0, and otherwise control returns.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "door/board_fixture.h"
#include "door/door_state.h"
#include "door/flow.h"
#include "doorkit/output.h"
#include "support/hudson_reader.h"

namespace door {
namespace {

using exitconv::ExitInfoRec;
using platform::Bg;
using platform::Fg;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

class EntryChecksTest : public BoardTest {
 protected:
  // Run() turns the outcome into a value to compare: Returned() when EntryChecks() comes back,
  // Exited(code) when it ends the program, Faulted(code) for a fault.
  FlowEnd RunEntryChecks() { return Run([] { EntryChecks(); }); }
};

TEST_F(EntryChecksTest, WithoutTheConfigurationTheSysopIsToldToRunTheEditor) {
  OpenBoard();
  dir.Write("TELVER.CFG", "");
  std::remove(dir.File("TELVER.CFG").c_str());
  EXPECT_EQ(RunEntryChecks(), Exited(0));
  EXPECT_THAT(console.text, HasSubstr("Callback configuration file not found.\r\n"
                                      "You must run the configuration program prior to running TELVER.EXE\r\n\r\n"));
  EXPECT_EQ(port.Sent(), "");
  // This entry is the whole log: the caller's arrival lines are absent, so the door stops before
  // it notes the logon.
  EXPECT_EQ(LogTexts(), std::vector<std::string>{"Callback configuration file not found"}) << "a trace of the end";
}

TEST_F(EntryChecksTest, AConfigurationShorterThanOneRecordIsAReadFault) {
  OpenBoard();
  // The file exists, so the run gets past the not-found exit and ends on the short read, as a
  // fault and not as an exit code.
  dir.Write("TELVER.CFG", std::string(499, '\0'));
  EXPECT_EQ(RunEntryChecks(), Faulted(100));
}

TEST_F(EntryChecksTest, WithoutTheLocalExchangeListTheSysopIsCalled) {
  std::remove(dir.File("TELVER.LOC").c_str());
  OpenBoard();
  EXPECT_EQ(RunEntryChecks(), Exited(15));
  EXPECT_THAT(console.text, HasSubstr("You need to make a local prefix data file for this door to work.\r\n"));
  EXPECT_THAT(LogTexts(), ElementsAre("", "Local Dialing Prefix File Not Found"));
  EXPECT_EQ(platform::ProgramExit().cause.step, doorkit::Session().ProgramDir + "TELVER.LOC not found");
  EXPECT_EQ(port.Sent(), "");
}

TEST_F(EntryChecksTest, TheConfigurationAndTheCallersNumbersAreTakenIn) {
  caller.voicePhone = "+49-30-1234567";  // 15 characters: the door keeps 12
  cfg.UsersBbsPath = "C:\\RA\\";
  OpenBoard();
  port.Type(" ");
  EXPECT_EQ(RunEntryChecks(), Returned());
  // The first 12 characters are kept, so the closing "67" is lost, and the information screen
  // below shows the same cut number.
  EXPECT_EQ(Door().VoiceNumber, "+49-30-12345");
  EXPECT_EQ(Door().DataNumber, "313-555-9876");
  EXPECT_EQ(Door().Config, cfg);
  EXPECT_EQ(Door().UsersDir, "C:\\RA\\");
  EXPECT_THAT(Seen(), HasSubstr("Voice Phone Number : +49-30-12345\r\n"));
}

TEST_F(EntryChecksTest, TheInformationScreenLeavesOutAnEmptyDataNumber) {
  caller.dataPhone = "";
  OpenBoard();
  port.Type(" ");
  EXPECT_EQ(RunEntryChecks(), Returned());
  // One literal spans both lines, so the security level must follow the voice number directly,
  // with no blank line where the data number would be.
  EXPECT_THAT(Seen(), HasSubstr("Voice Phone Number : 313-555-1234\r\nSecurity Level     : 10\r\n"));
  EXPECT_THAT(Seen(), Not(HasSubstr("Data Phone Number")));
  EXPECT_THAT(LogTexts(), ElementsAre("> -----------------------------", "John Mcdonald logged on."));
}

TEST_F(EntryChecksTest, TheSysopsInformationScreenReplacesTheBuiltInOne) {
  dir.Write("UINFO.ASC", "Welcome, caller.\r\n");
  OpenBoard();
  // No key is queued here: the sysop's own screen does not wait for one, unlike the built-in
  // screen.
  EXPECT_EQ(RunEntryChecks(), Returned());
  EXPECT_THAT(Seen(), HasSubstr("Welcome, caller.\r\n"));
  EXPECT_THAT(Seen(), Not(HasSubstr("User Information Screen")));
  EXPECT_THAT(Seen(), Not(HasSubstr("Press any key")));
}

// The caller has no ANSI graphics and the sysop made only the ANSI form: the caller is told the
// name, the activity log the path the door tried.
TEST_F(EntryChecksTest, AMissingFormOfTheInformationScreenIsLoggedWithItsPath) {
  dir.Write("UINFO.ANS", "\x1b[1mWelcome\r\n");
  OpenBoard();
  doorkit::Session().AnsiGraphics = 0;
  // A missing screen is reported but does not end the run.
  EXPECT_EQ(RunEntryChecks(), Returned());
  EXPECT_THAT(Seen(), HasSubstr("ShowFile Error: missing file: UINFO.ASC\r\n"));
  EXPECT_THAT(Seen(), Not(HasSubstr(dir.Path())));
  EXPECT_THAT(LogTexts(), Contains("ShowFile Error: missing file: " + dir.Path() + "UINFO.ASC"));
}

TEST_F(EntryChecksTest, CallersWhoNeedNoCallbackAreSentBack) {
  struct Case {
    const char* what;
    bool autoValidateEmsi;
    bool emsiSession;
    std::uint16_t security;
    std::int16_t validatedSubDays;
    FlowEnd end;
    std::vector<std::string> log;  // after the arrival lines
    std::vector<std::string> notices;
    std::uint16_t securityAfter;
    std::string subDateAfter;
  };
  const std::vector<std::string> emsiLog = {"IEMSI Login", "User logged on using EMSI.  Callback not done."};
  const std::vector<std::string> emsiNotices = {"IEMSI - IEMSI body", "WELCOME - WELCOME body"};
  const std::vector<std::string> emsiPosted = {"IEMSI.MSG Posted To Sam Sysop (Msg #1)",
                                               "WELCOME.MSG Posted To John Mcdonald (Msg #2)"};
  auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<std::string> validatedLog = {"User Already Validated", "NONEED.MSG Posted To Sam Sysop (Msg #1)"};
  // The EMSI branch needs both the setting and an EMSI session; "above it" has only the setting
  // and is turned back for its level instead. That level is 100 here: 99 returns, 100 and 300
  // exit. With 30 subscription days the date becomes 04-15-93 and is logged; with 0 it stays
  // 01-01-93 and the log line is left out.
  const Case cases[] = {
      {"EMSI caller validated at once", true, true, 10, 30, Exited(0),
       join(join(emsiLog, {"Setting SubDate to 04-15-93"}), emsiPosted), emsiNotices, 100, "04-15-93"},
      {"EMSI without subscription days", true, true, 10, 0, Exited(0), join(emsiLog, emsiPosted), emsiNotices, 100,
       "01-01-93"},
      {"EMSI validation off", false, true, 10, 30, Returned(), {}, {}, 10, "01-01-93"},
      {"at the validated level", false, false, 100, 30, Exited(0), validatedLog, {"NONEED - NONEED body"}, 100,
       "01-01-93"},
      {"above it", true, false, 300, 30, Exited(0), validatedLog, {"NONEED - NONEED body"}, 300, "01-01-93"},
      {"below it", false, false, 99, 30, Returned(), {}, {}, 99, "01-01-93"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(dir.File("ZUZ01.LOG").c_str());
    // The expected log lines name messages #1 and #2, so the message base must start empty for
    // each case, just as the log must.
    testsupport::WriteHudsonBase(systemDir, 0, 0);
    ResetDoor();
    cfg.AutoValidateEmsi = c.autoValidateEmsi;
    cfg.ValidatedSubDays = c.validatedSubDays;
    caller.emsiSession = c.emsiSession;
    caller.security = c.security;
    OpenBoard();
    port.Type(" ");
    EXPECT_EQ(RunEntryChecks(), c.end);
    EXPECT_EQ(LogTexts(), join({"> -----------------------------", "John Mcdonald logged on."}, c.log));
    EXPECT_EQ(Notices(), c.notices);
    // Read back from disk, so this shows what the door left in the drop file: an EMSI caller goes
    // from 10 to 100, while level 300 is not lowered to 100.
    const ExitInfoRec after = ExitInfoOnDisk();
    EXPECT_EQ(after.Get(ExitInfoRec::kSecurityLevel), c.securityAfter);
    EXPECT_EQ(after.Get(ExitInfoRec::kSubDate), c.subDateAfter);
  }
}

TEST_F(EntryChecksTest, AnEmsiCallerIsToldAndUpgraded) {
  cfg.AutoValidateEmsi = true;
  caller.emsiSession = true;
  OpenBoard();
  EXPECT_EQ(RunEntryChecks(), Exited(0));
  // The whole output is compared, so an information screen or a key prompt ahead of this text
  // would fail the test.
  EXPECT_EQ(Seen(),
            "Sam Sysop\r\n has allowed users using an EMSI logon session to be\r\n"
            "automatically validated.  No callback is necessary.\r\n\r\n"
            "Please standby while your security is updated.\r\n\r\n\r\n");
  EXPECT_EQ(session.CallerSecurity, 100);
  // The flag mask sets A1 and clears A2.
  EXPECT_EQ(ExitInfoOnDisk().Get(ExitInfoRec::FlagSet(0)), 0x01);
}

TEST_F(EntryChecksTest, AValidatedCallerIsToldAndReturned) {
  caller.security = 100;
  OpenBoard();
  port.Type("x");
  EXPECT_EQ(RunEntryChecks(), Exited(0));
  // The pads agree with centring on 80 columns: (80 - 32) / 2 - 1 = 23 for the first text and (80
  // - 12) / 2 - 1 = 33 for the second.
  EXPECT_TRUE(InOrder(Seen(), {"\r\n\r\n", std::string(23, ' ') + "You Are Already A Validated User\r\n\r\n",
                               std::string(33, ' ') + "Returning To\r\n\r\n",
                               std::string(33, ' ') + "VELMORA BBS\r\n\r\n", "Press any key to continue"}))
      << Seen();
  EXPECT_FALSE(session.StatusLineOn);
  EXPECT_THAT(console.text, ::testing::EndsWith(doorkit::ColorSequence(Bg::kBlack, Fg::kLightGrey, false) + "  "));
}

}  // namespace
}  // namespace door
