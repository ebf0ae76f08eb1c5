/*
 * Runs VerifyCaller against a scripted modem and checks what each ending leaves behind. A test
 * queues the keys of the first call, the outcome of the dial and the keys of the call back before
 * it calls Verify, since the door then runs through to its end in one go. The door explains
 * itself, hangs up, dials, asks for the password on the new connection, and then lists and
 * upgrades the caller. The tests compare the exit code with the text seen on both calls, the log,
 * TELVER.OK and the drop files. Tables that reuse the fixture put a new modem in place and rewrite
 * the drop files first, because an earlier case may have raised the security level.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>

#include "callback_fixture.h"
#include "door/flow.h"
#include "doorkit/strings.h"
#include "exitconv/password_crc.h"

namespace door {
namespace {

using exitconv::ExitInfoRec;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;

// The caller's keys on the first call: a key at the end of the explanation, "Y" to the question,
// a key before the hang-up.
constexpr const char* kReadyToAnswer = "xYx";

class VerifyCallerTest : public CallbackTest {
 protected:
  // The caller answers the call back, presses a key at the greeting and types `keys`.
  void CallerAnswersAndTypes(const std::string& keys) {
    modem.CallerTypes(kReadyToAnswer);
    // One queued outcome answers one dial, so the first try connects. A test that wants several
    // failed tries has to queue one outcome for each.
    modem.OnDial("CONNECT 2400");
    modem.CallerTypesOnCallBack("x" + keys);
  }
  // The result is the door's exit code, or -1 where VerifyCaller came back to its caller without
  // ending the door.
  int Verify() { return ExitCodeOf(VerifyCaller); }
  static int Count(const std::string& text, const std::string& part) {
    int n = 0;
    // The search goes on one character behind the last match, so overlapping matches count too:
    // "aa" is found twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

TEST_F(VerifyCallerTest, TheRightPasswordVerifiesAndUpgradesTheCaller) {
  CallerAnswersAndTypes("secret\r");
  EXPECT_EQ(Verify(), -1);  // returns: the main sequence ends with exit code 0

  EXPECT_THAT(modem.FirstCallSaw(),
              AllOf(HasSubstr("VELMORA BBS is now ready to call your modem.\r\n"),
                    HasSubstr("After 5 seconds the BBS will try to call your modem back.\r\n"),
                    HasSubstr("When your phone rings type in ATA and hit Enter\r\n"),
                    HasSubstr("Jane Caller.  Then it will ask you for your BBS password.\r\n"),
                    HasSubstr("The BBS will try 3 times to call your modem.\r\n"),
                    HasSubstr("Now the system is going to hang up.\r\n"),
                    HasSubstr("Do you understand how to make your modem answer when the BBS calls? (Y/n)Y")));
  // The six letters of the password come back as six X, and neither the caller's screen nor the
  // local one may show it in the upper case the board keeps.
  EXPECT_THAT(modem.CallBackSaw(),
              AllOf(HasSubstr("This is the Velmora Callback Verification Door calling Jane Caller\r\n"
                              "from VELMORA BBS in Springfield, IL\r\n"),
                    HasSubstr("Please enter your VELMORA BBS password : XXXXXX"),
                    HasSubstr("Welcome back to VELMORA BBS, Jane\r\n"),
                    HasSubstr("Standby while your Security level is raised....\r\n"),
                    HasSubstr("Your security level has been raised.\r\n"), Not(HasSubstr("SECRET"))));
  EXPECT_THAT(LocalText(), Not(HasSubstr("SECRET")));

  const ExitInfoRec rec = DropFileRecord();
  EXPECT_EQ(rec.Get(ExitInfoRec::kSecurityLevel), 100);
  // The record starts with 0b0000'1010, A2 and A4 set, as the test without updates shows. Setting
  // A1 gives 1011, clearing A2 gives 1001, and inverting A4 gives 0001. The four flags thus cover
  // each kind of change, and leaving A3 alone.
  EXPECT_EQ(rec.Get(ExitInfoRec::FlagSet(0)), 0b0000'0001);  // A1 set, A2 cleared, A3 left, A4 inverted
  // Thirty days after the day of the call, 03-16-93: 15 days to the end of March and 15 in April.
  // The record held 01-01-93 before.
  EXPECT_EQ(rec.Get(ExitInfoRec::kSubDate), "04-15-93");
  EXPECT_EQ(session.CallerSecurity, 100);
  // The line ends belong to the pattern, so 100 has to be a whole line with 60 directly behind it.
  // A 100 inside some longer value does not count.
  EXPECT_THAT(dir.Read("DORINFO1.DEF"), HasSubstr("\r\n100\r\n60\r\n"));
  std::vector<std::string> afterTheDial = LogTexts();
  // Drops what was logged before the dial, so the list below is exact from there on. Were the dial
  // never logged, find would give the end, the list would become empty and the comparison would
  // fail.
  afterTheDial.erase(afterTheDial.begin(), std::ranges::find(afterTheDial, "Dialed ATDT555-1234"));
  EXPECT_THAT(afterTheDial, ElementsAre("Dialed ATDT555-1234", "Modem Returned : CONNECT 2400", "Reconnected with a modem",
                                        "Jane Caller logged back on", "Setting SubDate to 04-15-93",
                                        "Security and flags updated"));
  // The pattern has to match the whole file: the line with the number alone, then one record line.
  // The number's 8 characters are followed by five blanks, which brings the date to column 14.
  EXPECT_THAT(dir.Read("TELVER.OK"),
              MatchesRegex("555-1234\r\n555-1234     03-16-93 14:[0-9][0-9]:[0-9][0-9] Jane Caller\r\n"));
}

// Each hang-up setting counts for its own kind of call: the last two cases have the other one
// switched on, and the door returns with -1. The record line is absent after a local call that
// ends in the hang-up, but present after a long distance one. The first line holds the screened
// number, while the record line holds the number dialled with its prefix; 1-313-555-1234 is longer
// than the column and is not cut.
TEST_F(VerifyCallerTest, EachEndingWritesItsOwnLinesToTheOkList) {
  struct Case {
    bool hangupAfterLocal;
    bool hangupAfterLd;
    bool local;
    int code;
    const char* okList;  // a pattern; the record line ends in the time and the caller's name
  };
  const Case cases[] = {
      {true, false, true, 10, "313-555-1234\r\n"},
      {false, true, false, 10, "313-555-1234\r\n1-313-555-1234 03-16-93 [0-9:]{8} Jane Caller\r\n"},
      {true, false, false, -1, "313-555-1234\r\n1-313-555-1234 03-16-93 [0-9:]{8} Jane Caller\r\n"},
      {false, true, true, -1, "313-555-1234\r\n555-1234     03-16-93 [0-9:]{8} Jane Caller\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hangupAfterLocal) + std::to_string(c.hangupAfterLd) + std::to_string(c.local));
    // A new modem starts with an empty log and empty transcripts, so the counts below concern this
    // case alone.
    modem = testsupport::ScriptedModem{clock};
    WriteDropFiles();
    session.LocalMode = false;
    door.Config.HangupAfterLocal = c.hangupAfterLocal;
    door.Config.HangupAfterLd = c.hangupAfterLd;
    door.IsLocalCall = c.local;
    door.ScreenedNumber = "313-555-1234";
    door.CallbackNumber = c.local ? CallbackNumberParts{.chosen = "555-1234"}
                                  : CallbackNumberParts{.chosen = "313-555-1234", .prefix = "1-"};
    door.Config.LdPrefix = "1-";
    door.Config.MakeLongDistance = true;
    modem.CallerTypes(kReadyToAnswer);
    modem.OnDial("CONNECT 2400");
    modem.CallerTypesOnCallBack("xsecret\r");
    // The pattern is matched against the whole file, so lines left by the case before would make
    // it fail. In the first round there is no file and the failed removal does no harm.
    std::remove(dir.File("TELVER.OK").c_str());

    EXPECT_EQ(Verify(), c.code);
    EXPECT_THAT(dir.Read("TELVER.OK"), MatchesRegex(c.okList));
    const bool hungUp = c.code == 10;
    EXPECT_EQ(Count(modem.CallBackSaw(), "configured to hangup once the verification"), hungUp ? 1 : 0);
    EXPECT_EQ(Count(modem.CallBackSaw(), "Your access has been raised.  Feel free to call back soon.  Enjoy the BBS."),
              hungUp ? 1 : 0);
    // The door also hangs up before it dials, so a DTR drop somewhere in the log proves nothing.
    // It has to be the last thing that happened: off, then on again.
    EXPECT_EQ(modem.Log().back() == "dtr on" && modem.Log().end()[-2] == "dtr off", hungUp);
  }
}

// The right password still ends in the configured hang-up with code 10, but level, flags and date
// keep the values WriteDropFiles gave them. TELVER.OK holds the number line alone, as in the local
// hang-up case of the table above.
TEST_F(VerifyCallerTest, WithoutSecurityUpdatesTheCallerIsOnlyListed) {
  door.Config.UpdateSecurity = false;
  door.Config.HangupAfterLocal = true;
  CallerAnswersAndTypes("secret\r");
  EXPECT_EQ(Verify(), 10);
  EXPECT_EQ(DropFileRecord().Get(ExitInfoRec::kSecurityLevel), 10);
  EXPECT_EQ(DropFileRecord().Get(ExitInfoRec::FlagSet(0)), 0b0000'1010);
  EXPECT_EQ(DropFileRecord().Get(ExitInfoRec::kSubDate), "01-01-93");
  EXPECT_THAT(LogTexts(), AllOf(Contains("Security and flags not updated"), Not(Contains("Security and flags updated"))));
  EXPECT_THAT(modem.CallBackSaw(),
              AllOf(HasSubstr("has choosen not to grant security updates.\r\n"),
                    HasSubstr("Thanks for using the Velmora Callback Verifier.\r\n"),
                    HasSubstr("Please wait 24-48 hours for the sysop to validate you for furthur access.\r\n")));
  EXPECT_EQ(dir.Read("TELVER.OK"), "555-1234\r\n");
}

TEST_F(VerifyCallerTest, AWrongPasswordOnEveryTryEndsWithEighteen) {
  CallerAnswersAndTypes("one\rtwo\rthree\r");
  EXPECT_EQ(Verify(), 18);
  EXPECT_EQ(Count(modem.CallBackSaw(), "password : "), 3);
  EXPECT_THAT(modem.CallBackSaw(),
              AllOf(HasSubstr("Either you forgot your password or you are not who the system was calling.\r\n"),
                    HasSubstr("For VELMORA BBS's user security we now bid you goodbye!\r\n")));
  EXPECT_THAT(LogTexts(), Contains("User didn't know password"));
  // The list is written after the password has been accepted, so a caller who fails leaves no
  // entry and may try again.
  EXPECT_FALSE(dir.Exists("TELVER.OK"));
  EXPECT_EQ(DropFileRecord().Get(ExitInfoRec::kSecurityLevel), 10);
}

TEST_F(VerifyCallerTest, WithNoLimitOnTriesTheCallerIsAskedUntilRight) {
  // Zero means no limit. Four wrong passwords go past the three tries of the test before, and the
  // fifth prompt gets the right one.
  door.Config.PasswordTries = 0;
  CallerAnswersAndTypes("a\rb\rc\rd\rsecret\r");
  EXPECT_EQ(Verify(), -1);
  EXPECT_EQ(Count(modem.CallBackSaw(), "password : "), 5);
}

TEST_F(VerifyCallerTest, ThePasswordIsComparedBlindToCaseByItsCrc) {
  struct Case {
    const char* stored;  // upper case, as the board keeps it
    const char* typed;
    bool right;
  };
  // The typed text is raised to upper case and cut to 18 characters before its CRC is compared.
  // "eighteencharactersXYZ" therefore matches, since XYZ is dropped, but a trailing blank within
  // the 18 counts and makes "secret " wrong.
  const Case cases[] = {
      {"SECRET", "secret", true},
      {"SECRET", "SeCrEt", true},
      {"SECRET", "secret ", false},
      {"SECRET", "", false},
      {"", "", true},                                          // the CRC of nothing is FFFFFFFFh
      {"EIGHTEENCHARACTERS", "eighteencharactersXYZ", true},  // the rest of a longer one is not taken
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " / " + c.typed);
    modem = testsupport::ScriptedModem{clock};
    WriteDropFiles([&](ExitInfoRec& rec) { rec.Set(ExitInfoRec::kPasswordCrc, exitconv::PasswordCrc(c.stored)); });
    // With one try a wrong password ends the door with 18 at once, where a second prompt would
    // find no more keys to read.
    door.Config.PasswordTries = 1;
    modem.CallerTypes(kReadyToAnswer);
    modem.OnDial("CONNECT 2400");
    modem.CallerTypesOnCallBack(std::string("x") + c.typed + "\r");
    EXPECT_EQ(Verify(), c.right ? -1 : 18);
  }
}

// A caller who gives the right password goes into TELVER.OK, and could then never try again: a
// drop file the upgrade cannot write ends the door before the hang-up instead. The mode's write bit
// counts for root too, as the DOS read-only attribute does.
TEST_F(VerifyCallerTest, AnUpgradeThatCannotBeWrittenEndsTheDoorBeforeTheCallback) {
  for (const char* name : {"EXITINFO.BBS", "DORINFO1.DEF"}) {
    SCOPED_TRACE(name);
    StartAfresh();
    // The upgrade has to be switched on here: the last part of this test relies on StartAfresh
    // alone leaving it off.
    door.Config.UpdateSecurity = true;
    door.Config.ValidatedSecurity = 100;
    WriteDropFiles();
    // The file is made read-only after WriteDropFiles, which has to be able to write it. Its
    // content is kept next, to show that the door did not touch it.
    ASSERT_EQ(::chmod(dir.File(name).c_str(), 0444), 0);
    const std::string dropFile = dir.Read(name);
    CallerAnswersAndTypes("secret\r");
    EXPECT_EQ(Verify(), 5);
    EXPECT_THAT(LogTexts(), Contains(std::string(name) + " is not writable: no upgrade possible"));
    EXPECT_EQ(modem.CallBackSaw(), "") << "never called back";
    EXPECT_FALSE(dir.Exists("TELVER.OK"));
    EXPECT_EQ(dir.Read(name), dropFile);
    // The write bit is given back before the next round, so that just the file named there is
    // read-only.
    ASSERT_EQ(::chmod(dir.File(name).c_str(), 0644), 0);
  }
  // Without the upgrade nothing is written, and a read-only file is no reason to stop.
  StartAfresh();
  WriteDropFiles();
  ASSERT_EQ(::chmod(dir.File("DORINFO1.DEF").c_str(), 0444), 0);
  CallerAnswersAndTypes("secret\r");
  EXPECT_EQ(Verify(), -1);
  EXPECT_TRUE(dir.Exists("TELVER.OK"));
}

TEST_F(VerifyCallerTest, ACallerWhoCannotAnswerIsNotCalled) {
  struct Case {
    const char* keys;
    bool logOffTwit;
    int code;
    bool called;
  };
  // The keys are one for the explanation, the answer to the first question, the answer to the
  // second and a last key. Two times N means no call: LogOffTwit then decides between returning
  // (-1) and hanging up (10).
  const Case cases[] = {
      {"xNNx", false, -1, false},
      {"xNNx", true, 10, false},
      {"xNYx", false, 17, true},  // explained, then called (this modem's init gets no OK)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys + std::string(c.logOffTwit ? " log off" : ""));
    modem = testsupport::ScriptedModem{clock};
    WriteDropFiles();
    door.Config.LogOffTwit = c.logOffTwit;
    // With no reply to its reset the modem fails at initialisation. The third case so ends with 17
    // before any dial, and the commands sent still prove that the door went on to call.
    modem.ReplyTo("ATZ", "");
    modem.CallerTypes(c.keys);

    EXPECT_EQ(Verify(), c.code);
    EXPECT_THAT(modem.FirstCallSaw(),
                AllOf(HasSubstr("RING appear on your screen. When it does this, simply type ATA and then\r\n"),
                      HasSubstr("Do you now understand how make your modem answer when the BBS calls?")));
    EXPECT_EQ(Count(modem.FirstCallSaw(), "Aborting...  You will have to leave the System Operator a message"),
              c.called ? 0 : 1);
    // Commands and log are checked apart, because a hang-up by DTR shows in the log without a
    // command being sent. That is the second case: no commands, but a log that is not empty.
    EXPECT_EQ(!modem.Commands().empty(), c.called);
    EXPECT_EQ(!modem.Log().empty(), c.called || c.logOffTwit);  // the hang-up drops DTR
  }
}

TEST_F(VerifyCallerTest, NoConnectionAfterAllTriesHangsUp) {
  modem.CallerTypes(kReadyToAnswer);
  // Three outcomes for the three tries. A busy line uses up a try like any other failure, and the
  // door ends with 10 without listing the caller.
  for (int i = 0; i < 3; ++i) modem.OnDial("BUSY");
  EXPECT_EQ(Verify(), 10);
  EXPECT_THAT(LocalText(), HasSubstr("Didn't reconnect with caller in 3 tries, exiting.\r\n"));
  EXPECT_THAT(LogTexts(), Contains("Didn't reconnected caller"));
  EXPECT_FALSE(dir.Exists("TELVER.OK"));
}

TEST_F(VerifyCallerTest, ACallerWhoseModemNeverAnswersGetsEveryTryThenTen) {
  modem.CallerTypes(kReadyToAnswer);  // and no outcome for any dial: each rings past the carrier wait
  EXPECT_EQ(Verify(), 10);
  const std::vector<std::string> commands = modem.Commands();
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "ATDT555-1234"), 3);
  EXPECT_THAT(LocalText(), HasSubstr("Didn't reconnect with caller in 3 tries, exiting.\r\n"));
  // Silence after a dial is an unsuccessful try and must not be logged as a faulty answer of the
  // modem.
  EXPECT_THAT(LogTexts(), AllOf(Contains("Try 3 was unsuccessful"), Contains("Didn't reconnected caller"),
                                Not(Contains(HasSubstr("Modem Response Error")))));
}

TEST_F(VerifyCallerTest, TheCallerReceivesTheLastScreenWholeBeforeTheHangUp) {
  CallerAnswersAndTypes("secret\r");
  EXPECT_EQ(Verify(), -1);
  // The prompt before the hang-up is erased once the caller pressed the key, with 25 of the
  // blanks in front of it; the line's buffers are emptied only after those bytes have left.
  const std::string prompt = doorkit::TrimRight(doorkit::CenterStr("Press any key to continue", 80, false));
  std::string erase;
  // One "\b \b" steps back, overwrites a character with a blank and steps back again, so each
  // round wipes one column.
  for (std::size_t i = 0; i < prompt.size() + 25; ++i) erase += "\b \b";
  // The text has to end exactly here: bytes lost in the hang-up would cut the erase short, and
  // anything sent after it would stand behind it.
  EXPECT_TRUE(modem.FirstCallSaw().ends_with(prompt + erase)) << modem.FirstCallSaw();
}

TEST_F(VerifyCallerTest, ACarrierLostAfterTheRightPasswordLeavesTheCallerListedAndUpgraded) {
  struct Case {
    const char* lostAfter;
    bool verified;
  };
  // The carrier goes as soon as the given text has been sent. At the prompt the password is not
  // yet accepted, so nothing is written. From the welcome on, the list entry and the upgrade are
  // both completed although the caller is gone, and the exit code is 1 in all three cases.
  const Case cases[] = {
      {"password : ", false},
      {"Welcome back to ", true},
      {"Standby while", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lostAfter);
    modem = testsupport::ScriptedModem{clock};
    WriteDropFiles();
    // Without this the file of the second case would still be there in the third and satisfy its
    // check by itself.
    std::remove(dir.File("TELVER.OK").c_str());
    modem.CallerTypes(kReadyToAnswer);
    modem.OnDial("CONNECT 2400");
    modem.CallerTypesOnCallBack("xsecret\r");
    modem.DropCallBackAfter(c.lostAfter);

    EXPECT_EQ(Verify(), 1);
    EXPECT_EQ(dir.Exists("TELVER.OK"), c.verified);
    EXPECT_EQ(DropFileRecord().Get(ExitInfoRec::kSecurityLevel), c.verified ? 100 : 10);
    EXPECT_EQ(DropFileRecord().Get(ExitInfoRec::kSubDate), c.verified ? "04-15-93" : "01-01-93");
  }
}

// The empty line before the second question follows the sysop's explain.txt as it follows the
// built-in explanation.
TEST_F(VerifyCallerTest, AnEmptyLineFollowsTheAnsweringExplanationEitherWay) {
  // The built-in text has to come first, because explain.txt stays in the directory once the
  // second round has written it.
  for (const bool sysopsText : {false, true}) {
    SCOPED_TRACE(sysopsText ? "explain.txt" : "built-in");
    modem = testsupport::ScriptedModem{clock};
    WriteDropFiles();
    if (sysopsText) dir.Write("explain.txt", "Type ATA when it rings.\r\n");
    modem.CallerTypes("xNNx");
    EXPECT_EQ(Verify(), -1);
    const std::string lastLine = sysopsText ? "Type ATA when it rings.\r\n" : "connected.\r\n";
    // The last line of the explanation, one empty line and the question are matched as one piece,
    // so a missing or a second empty line fails.
    EXPECT_THAT(modem.FirstCallSaw(), HasSubstr(lastLine + "\r\nDo you now understand how make your modem answer"));
  }
}

// The file takes the place of the explanation alone: the line saying that the board is ready to
// call is still sent, and the verification runs on to its normal return.
TEST_F(VerifyCallerTest, TheSysopsPrecallTextReplacesTheExplanation) {
  dir.Write("precall.txt", "Hang on, we call you back.\r\n");
  CallerAnswersAndTypes("secret\r");
  EXPECT_EQ(Verify(), -1);
  EXPECT_THAT(modem.FirstCallSaw(), Not(HasSubstr("The BBS will very shortly hangup the phone on you.")));
  EXPECT_THAT(modem.FirstCallSaw(), HasSubstr("is now ready to call your modem."));
}

}  // namespace
}  // namespace door
