/*
 * Screens a number the caller has already chosen and checks how the run ends and what it leaves on
 * the caller's screen, in the log, in the notices to the sysop and in the door's files. Screen
 * passes the entry checks, sets the number and runs ScreenNumber: Returned means that the number
 * passed, Exited that the caller was refused, Faulted that a needed file could not be read. Most
 * tests are tables whose cases share one directory and one port, so each case calls Fresh before
 * it writes its own lists and screens its number.
 */
#include "door/number_screening.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "door/board_fixture.h"
#include "door/door_state.h"
#include "door/flow.h"
#include "support/hudson_reader.h"

namespace door {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// The caller has chosen a number; the door screens it.
class NumberScreeningTest : public BoardTest {
 protected:
  FlowEnd Screen(std::string_view number) {
    PassEntryChecks();
    // The whole value is replaced, so a dial prefix added in an earlier case does not carry over
    // into this one.
    Door().CallbackNumber = {.chosen = std::string(number)};
    // The key is queued before the run because the screening stops at "Press any key to continue".
    port.Type(" ");
    return Run([] { ScreenNumber(); });
  }
  // Clears what a former case left behind. The tests compare the log and the notices in full and
  // expect message number 1 and at times no twit list, so leftovers would fail the next case.
  // Lists such as TELVER.LOC and TELVER.OK are not touched; a test that varies them has to rewrite
  // or remove them itself.
  void Fresh() {
    ResetDoor();
    port.ClearSent();
    std::remove(dir.File("ZUZ01.LOG").c_str());
    std::remove(dir.File("TELVER.TWT").c_str());
    testsupport::WriteHudsonBase(systemDir, 0, 0);
  }
};

TEST_F(NumberScreeningTest, JokeNumbersLockTheCallerOut) {
  struct Case {
    const char* number;
    std::vector<std::string> message;
  };
  const std::string at = "You really didn't think I'd actually call you back at ";
  // 911 and 411 are caught as the area code as well as alone, and 911 also as the exchange. That
  // is why "411-911-1234" could match both and shows the order of the tests. The message for
  // directory assistance takes two lines, hence the vector.
  const Case cases[] = {
      {"911", {at + "911 did you?"}},
      {"313-911-1234", {at + "911 did you?"}},
      {"411-911-1234", {at + "911 did you?"}},  // 911 is tested first
      {"411", {at + "411 did you?"}},
      {"411-555-0000", {at + "411 did you?"}},
      {"900-123-4567", {at + "a 900 number did you?"}},
      {"313-555-1212", {at + "Directory", "Assistance did you?"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    Fresh();
    EXPECT_EQ(Screen(c.number), Exited(0));
    std::string expected;
    for (const std::string& line : c.message) expected += line + "\r\n";
    expected += "\r\nCall back when you want to use your real phone number.\r\n";
    // The whole screen is compared, so the refusal must come before the door announces its check
    // for a local call.
    EXPECT_EQ(Seen(), expected);
    EXPECT_THAT(dir.Read("TELVER.TWT"), HasSubstr(" : John Mcdonald now locked out\r\n"));
    // The lock-out has to reach the exit information on disk as level 0, besides the line in the
    // twit list.
    EXPECT_EQ(ExitInfoOnDisk().Get(exitconv::ExitInfoRec::kSecurityLevel), 0);
    EXPECT_THAT(Notices(), ElementsAre("NOTUSED - User Has Been Locked Out."));
  }
}

TEST_F(NumberScreeningTest, NumbersOfAnyFormAreClassifiedWithoutFault) {
  // The entries "" and "9-" leave an empty exchange, which must not make every number local. The
  // others match by the leading characters of the number, whatever their length: "(313)55" covers
  // "(313)555-1234", and "1-313-556" matches "313-556-1234" and puts its "1-" in front.
  WriteList("TELVER.LOC", {"", "313-555  ", "1-313-556", std::string(300, '7'), "-", "9-", "(313)55", "313-557"});
  struct Case {
    const char* number;
    bool local;
    const char* dialled;
  };
  const Case cases[] = {
      {"313-555-1234", false, "313-555-1234"},  // the entry with trailing blanks never matches
      {"313-556-1234", true, "1-313-556-1234"},
      {"313-557-0000", true, "313-557-0000"},
      {"(313)555-1234", true, "(313)555-1234"},
      {"7777777", false, "7777777"},  // the long line counts as its first 20 characters
      {"1", false, "1"},
      {"91", false, "91"},
      {"555-121", false, "555-121"},
      {"+49-30-1234567", false, "+49-30-1234567"},
      {"!@#$%^&*()", false, "!@#$%^&*()"},
      {"12345678901234567890", false, "12345678901234567890"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    Fresh();
    EXPECT_EQ(Screen(c.number), Returned());
    EXPECT_EQ(Door().IsLocalCall, c.local);
    EXPECT_EQ(Door().CallbackNumber.Text(), c.dialled);
    EXPECT_EQ(Door().ScreenedNumber, c.dialled);
    EXPECT_THAT(LogTexts(), ElementsAre(std::string(c.dialled) + (c.local ? " Is a Local Number" : " Is Long Distance"),
                                        std::string("Using phone # ") + c.dialled));
    EXPECT_TRUE(InOrder(Seen(), {"Checking to see if this will be a local call.\r\n", "Press any key to continue"}));
  }
}

TEST_F(NumberScreeningTest, ALocalPrefixIsCutToTwentyCharacters) {
  WriteList("TELVER.LOC", {"9-+49-30-"});
  // The entry splits into the prefix "9-" and the exchange "+49-30-". The number has 19
  // characters, so the prefix makes 21 and the final "2" is cut off.
  EXPECT_EQ(Screen("+49-30-123456789012"), Returned());
  EXPECT_EQ(Door().CallbackNumber.Text(), "9-+49-30-12345678901");
}

TEST_F(NumberScreeningTest, ALongDistanceNumberWithoutLongDistanceCallbacksIsNotLookedUp) {
  cfg.MakeLongDistance = false;
  cfg.CheckDuplicates = true;
  cfg.DupCheckUsersBbs = true;  // there is no USERS.BBS: reading it would fault
  // The number is barred here, so a lookup in this list would end the run with a refusal instead
  // of Returned.
  WriteList("TELVER.BAD", {"212-555-1234"});
  EXPECT_EQ(Screen("212-555-1234"), Returned());
  EXPECT_THAT(Seen(), Not(HasSubstr("Checking Phone")));
  EXPECT_THAT(Seen(), Not(HasSubstr("Checking Bad")));
}

TEST_F(NumberScreeningTest, TheUserFileOfTheBoardIsSearchedForOtherUsers) {
  // Jane Doe and Bob Roe each have one number filled in, in different fields, so both fields must
  // be searched. The caller's name differs in case from "John Mcdonald" as the door logs it, and
  // his own record must still not count as a duplicate.
  const std::vector<BoardUser> users = {
      {"John McDonald", "313-555-1234", "313-555-1234"},  // the caller, in the board's own spelling
      {"Jane Doe", "", "313-555-4444"},
      {"Bob Roe", "313-555-5555", ""},
  };
  struct Case {
    const char* what;
    doorkit::BbsType bbs;
    UsersLayout layout;
    std::vector<std::string> localExchanges;
    const char* number;
    const char* header;    // the check announced, or "" for none
    const char* other;     // the user found, or ""
  };
  using doorkit::BbsType;
  // With the exchange "9-313-555" the door would dial "9-313-555-5555", yet Bob Roe's record
  // without the prefix must be found. In the QuickBBS cases Jane Doe has the number too, but the
  // search is not made, so the number passes.
  const Case cases[] = {
      {"own number", BbsType::kRemoteAccess200, UsersLayout::kRemoteAccess200, {"313-555"}, "313-555-1234",
       "Checking Phone Numbers in RA 2.00 Users.Bbs", ""},
      {"voice phone of another", BbsType::kRemoteAccess200, UsersLayout::kRemoteAccess200, {"313-555"},
       "313-555-4444", "Checking Phone Numbers in RA 2.00 Users.Bbs", "Jane Doe"},
      {"RemoteAccess 1.11 layout", BbsType::kRemoteAccess110, UsersLayout::kRemoteAccess111, {"313-555"},
       "313-555-5555", "Checking Phone Numbers in RA 1.11 Users.Bbs", "Bob Roe"},
      {"found without the dial prefix", BbsType::kRemoteAccess200, UsersLayout::kRemoteAccess200, {"9-313-555"},
       "313-555-5555", "Checking Phone Numbers in RA 2.00 Users.Bbs", "Bob Roe"},
      {"QuickBBS reads no user file", BbsType::kQuickBbs276, UsersLayout::kRemoteAccess200, {"313-555"},
       "313-555-4444", "", ""},
      {"QuickBBS 2.75 neither", BbsType::kQuickBbs275, UsersLayout::kRemoteAccess200, {"313-555"}, "313-555-4444",
       "", ""},
  };
  cfg.CheckDuplicates = true;
  cfg.DupCheckUsersBbs = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    bbs = c.bbs;
    WriteList("TELVER.LOC", c.localExchanges);
    WriteUsers(c.layout, users);
    port.Type(" ");  // the key after the duplicate message
    const FlowEnd end = Screen(c.number);
    EXPECT_EQ(Seen().find("Checking Phone Numbers in") != std::string::npos, *c.header != '\0');
    if (*c.header != '\0') {
      EXPECT_THAT(Seen(), HasSubstr(std::string(c.header) + "\r\n"));
    }
    if (*c.other == '\0') {
      EXPECT_EQ(end, Returned());
      continue;
    }
    // Read after the run, since the screening is what adds the prefix; the log and the caller's
    // text show the number in this form.
    const std::string dialled = Door().CallbackNumber.Text();
    EXPECT_EQ(end, Exited(0));
    EXPECT_THAT(LogTexts(), Contains(dialled + " Same # as " + c.other));
    EXPECT_THAT(LogTexts(), Contains("User Aborted"));
    EXPECT_THAT(Seen(), HasSubstr(dialled + " is listed as someone elses phone number!\r\n"
                                            "If you think this is in error please leave the System Operator\r\n"
                                            "a message about it.\r\n\r\n"));
    EXPECT_THAT(Notices(), ElementsAre("NOTUSED - Duplicate Number Found In USERS.BBS - Same As " + std::string(c.other)));
  }
}

TEST_F(NumberScreeningTest, AMissingUserFileIsAFault) {
  // The same switches as in the test above, but with no user file written: the number must not
  // pass as if the search had found nobody.
  cfg.CheckDuplicates = true;
  cfg.DupCheckUsersBbs = true;
  EXPECT_EQ(Screen("313-555-1234"), Faulted(2));
}

TEST_F(NumberScreeningTest, NumbersAlreadyCalledAreRefused) {
  struct Case {
    const char* what;
    std::vector<std::string> okList;  // empty: no TELVER.OK
    bool refused;
  };
  // A line counts only when it equals the number. The sysop's records go on after it with a date,
  // and "313-555-12345" has one digit more, so neither refuses the caller.
  const Case cases[] = {
      {"no list", {}, false},
      {"called before", {"313-555-0000", "313-555-1234"}, true},
      {"only the sysop's record of it", {"313-555-1234 03-16-93 14:05:09 Jane Doe", "313-555-1234 03-16-93"}, false},
      {"another number", {"313-555-12345"}, false},
  };
  cfg.CheckDuplicates = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    // Fresh leaves this file alone, and without the removal a case with no list would still see
    // the one before it.
    std::remove(dir.File("TELVER.OK").c_str());
    if (!c.okList.empty()) WriteList("TELVER.OK", c.okList);
    const FlowEnd end = Screen("313-555-1234");
    // The check is announced only when there is a list to look in.
    EXPECT_EQ(Seen().find("Checking Phone Numbers Already Called.\r\n") != std::string::npos, !c.okList.empty());
    if (!c.refused) {
      EXPECT_EQ(end, Returned());
      continue;
    }
    EXPECT_EQ(end, Exited(0));
    EXPECT_THAT(LogTexts(), ElementsAre("313-555-1234 Is a Local Number", "313-555-1234 Already Called!",
                                        "User Aborted", "NOTUSED.MSG Posted To Sam Sysop (Msg #1)"));
    EXPECT_THAT(Seen(), HasSubstr("313-555-1234 has been called.  If you think this is in error please leave the\r\n"
                                  "System Operator a message about it.\r\n\r\n"));
    EXPECT_THAT(Notices(), ElementsAre("NOTUSED - Phone Number 313-555-1234 ALREADY Called By ZUZ"));
  }
}

TEST_F(NumberScreeningTest, BarredNumbersHangUpAndGoOnTheTwitList) {
  struct Case {
    const char* what;
    std::vector<std::string> localExchanges;
    std::string number;
    std::vector<std::string> badList;
    const char* barredAs;  // or "" when the number passes
  };
  // The number is looked up both with and without its dial prefix, and barredAs is the form that
  // the list holds, which the caller's text and the twit list then repeat. The empty line in the
  // last list must not bar a number.
  const Case cases[] = {
      {"barred", {"313-555"}, "313-555-6666", {"313-555-0000", "313-555-6666"}, "313-555-6666"},
      {"barred long distance", {"313-555"}, "212-555-6666", {"212-555-6666"}, "212-555-6666"},
      {"listed without the dial prefix", {"1-313-555"}, "313-555-6666", {"313-555-6666"}, "313-555-6666"},
      {"listed with it", {"1-313-555"}, "313-555-6666", {"1-313-555-6666"}, "1-313-555-6666"},
      {"not listed", {"313-555"}, "313-555-7777", {"313-555-6666", ""}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    WriteList("TELVER.LOC", c.localExchanges);
    WriteList("TELVER.BAD", c.badList);
    // The port's events may add up over the cases, so only those added by this run are counted.
    const auto dropsBefore = std::ranges::count(port.Events(), "dtr off");
    const FlowEnd end = Screen(c.number);
    EXPECT_THAT(Seen(), HasSubstr("Checking Bad Phone Numbers List.\r\n"));
    if (*c.barredAs == '\0') {
      EXPECT_EQ(end, Returned());
      EXPECT_FALSE(dir.Exists("TELVER.TWT"));
      continue;
    }
    // Unlike the refusals above, which exit with 0, this one exits with 10 and drops DTR exactly
    // once.
    EXPECT_EQ(end, Exited(10));
    EXPECT_THAT(Seen(), HasSubstr(std::string(c.barredAs) + " has been listed as a number not to dial by the sysop.\r\n"));
    EXPECT_THAT(dir.Read("TELVER.TWT"), HasSubstr(" : John Mcdonald " + std::string(c.barredAs) + "\r\n"));
    EXPECT_EQ(std::ranges::count(port.Events(), "dtr off") - dropsBefore, 1);
  }
}

}  // namespace
}  // namespace door
