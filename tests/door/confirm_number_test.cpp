/*
 * Runs the step that screens the caller's chosen number and asks for a yes or no, then checks how
 * it ended, the number to be dialled, the screen, the log, the notices and the drop file. Except
 * for the table of numbers, the tests go through Confirm, which passes the entry checks, stores
 * the number, queues the keys and runs the step. The keys wait in the port before the run starts,
 * so their count has to match the pauses on the path under test. Tests that loop over cases call
 * Fresh first, so that one case's output is not counted in the next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "door/board_fixture.h"
#include "door/door_state.h"
#include "door/flow.h"
#include "support/hudson_reader.h"

namespace door {
namespace {

using exitconv::ExitInfoRec;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// The caller has chosen a number; the door screens it and asks the caller to confirm it.
class ConfirmNumberTest : public BoardTest {
 protected:
  // The default keys answer the pause after the screening, the pause after the explanation, and
  // then the question.
  FlowEnd Confirm(std::string_view number, std::string_view keys = "  Y") {
    PassEntryChecks();
    // Assigning a whole new value puts the other members back to their defaults, so no earlier
    // dialled form is left beside the chosen number.
    Door().CallbackNumber = {.chosen = std::string(number)};
    port.Type(keys);
    return Run([] { ConfirmNumber(); });
  }
  // Clears what a case leaves behind. It does not assign cfg or caller, so a case sets those
  // fields itself.
  void Fresh() {
    ResetDoor();
    port.ClearSent();
    // The log may not exist yet, as before the first case, so the result of the removal is
    // ignored.
    std::remove(dir.File("ZUZ01.LOG").c_str());
    // Cases that post notices expect the numbering to start again at Msg #1.
    testsupport::WriteHudsonBase(systemDir, 0, 0);
  }
  // Gives everything from the last time the question was asked to the end of the output, or an
  // empty string if it was not asked.
  std::string Question() const {
    const std::string seen = Seen();
    const std::size_t at = seen.rfind("Does the phone number ");
    return at == std::string::npos ? std::string() : seen.substr(at);
  }
};

// A local number loses the board's own area code and one dash or blank after it: 313-555-1234
// becomes 555-1234. A long distance number gets 1- in front, and /NOAC also cuts the own area
// code: 313-777-1234 becomes 1-777-1234. At most one separator goes, so a second blank stays, and
// a digit after the area code is kept. A number starting with a bracket does not begin with the
// area code and stays whole.
TEST_F(ConfirmNumberTest, TheNumberIsAdjustedForTheCallThatWillBeMade) {
  struct Case {
    const char* what;
    const char* number;
    // The one entry of TELVER.LOC. If it starts with 1-, the number matches with that prefix added
    // and is dialled with it.
    const char* localExchange;
    const char* areaCode;
    bool noAreaCodeSwitch;
    const char* dialled;
    const char* ldLog;  // or "" for a local call
  };
  const Case cases[] = {
      {"local, own area code", "313-555-1234", "313-555", "313", false, "555-1234", ""},
      {"local with a dial prefix keeps its area code", "313-555-1234", "1-313-555", "313", false, "1-313-555-1234", ""},
      {"local without an area code set", "313-555-1234", "313-555", "", false, "313-555-1234", ""},
      {"long distance", "313-777-1234", "313-555", "313", false, "1-313-777-1234",
       "LD # => Detroit, MI - 1-313-777-1234"},
      {"long distance with /NOAC", "313-777-1234", "313-555", "313", true, "1-777-1234",
       "LD # => Detroit, MI - 1-777-1234"},
      {"/NOAC leaves other area codes", "212-555-1234", "313-555", "313", true, "1-212-555-1234",
       "LD # => Detroit, MI - 1-212-555-1234"},
      {"a number no longer than the area code", "313", "313-555", "313", true, "1-", "LD # => Detroit, MI - 1-"},
      {"/NOAC, no separator after the area code", "3135551234", "313-555", "313", true, "1-5551234",
       "LD # => Detroit, MI - 1-5551234"},
      {"/NOAC cuts a dot", "313.777.1234", "313-555", "313", true, "1-777.1234", "LD # => Detroit, MI - 1-777.1234"},
      {"/NOAC cuts a slash", "313/7771234", "313-555", "313", true, "1-7771234", "LD # => Detroit, MI - 1-7771234"},
      {"/NOAC cuts one blank", "313  777 1234", "313-555", "313", true, "1- 777 1234",
       "LD # => Detroit, MI - 1- 777 1234"},
      {"/NOAC leaves a number in brackets whole", "(313) 777-1234", "313-555", "313", true, "1-(313) 777-1234",
       "LD # => Detroit, MI - 1-(313) 777-1234"},
      {"local, no separator after the area code", "3135551234", "3135551", "313", false, "5551234", ""},
      {"local, a blank after the area code", "313 555 1234", "313 555", "313", false, "555 1234", ""},
      {"local in brackets stays whole", "(313) 555-1234", "(313) 5", "313", false, "(313) 555-1234", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    WriteList("TELVER.LOC", {c.localExchange});
    cfg.AreaCode = c.areaCode;
    // The steps of Confirm are written out here because the switch is set on the door's state
    // after the entry checks and before the run.
    PassEntryChecks();
    Door().NoAreaCodeSwitch = c.noAreaCodeSwitch;
    Door().CallbackNumber = {.chosen = c.number};
    port.Type("  Y");
    EXPECT_EQ(Run([] { ConfirmNumber(); }), Returned());
    EXPECT_EQ(Door().CallbackNumber.Text(), c.dialled);
    // The screened form keeps the area code even where the dialled form drops it; it differs from
    // the typed number just by the 1- of a prefixed list entry.
    EXPECT_EQ(Door().ScreenedNumber, std::string(*c.localExchange == '1' ? "1-" : "") + c.number);
    if (*c.ldLog != '\0') {
      EXPECT_THAT(LogTexts(), Contains(c.ldLog));
    } else {
      // A substring match on purpose: a local call may log other lines, but no long distance entry
      // whatever its number.
      EXPECT_THAT(LogTexts(), Not(Contains(HasSubstr("LD #"))));
    }
    EXPECT_THAT(Seen(), HasSubstr(std::string("dailing the phone number ") + c.dialled + ".\r\n"));
    EXPECT_THAT(Question(), HasSubstr(std::string("Does the phone number ") + c.dialled + " look correct"));
  }
}

TEST_F(ConfirmNumberTest, TheLocationGoesOnANewLineWhenTheQuestionWouldBeTooLong) {
  struct Case {
    const char* location;
    const char* number;
    // Whether a line end comes before the location, which happens once location and number
    // together pass 15 characters: Anna makes 4 + 12 = 16.
    bool breaks;
  };
  const Case cases[] = {
      {"Springfield", "313-555-1234", true},  // 11 + 12
      {"Ann", "313-555-1234", false},          // 3 + 12: exactly 15
      {"Anna", "313-555-1234", true},
      {"", "313-555-1234", false},
  };
  // With area code 313 the number would shrink to 555-1234, 8 characters, and the sums in the
  // table would no longer hold.
  cfg.AreaCode = "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    Fresh();
    caller.location = c.location;
    EXPECT_EQ(Confirm(c.number), Returned());
    // Compared whole: the question runs to the end of the output, so this also shows that nothing
    // but a line end follows a yes.
    EXPECT_EQ(Question(), std::string("Does the phone number ") + c.number + " look correct to call you in " +
                              (c.breaks ? "\r\n" : "") + c.location + "? (Y or N) \r\n");
  }
}

TEST_F(ConfirmNumberTest, TheCallerIsToldHowTheNumberWasMadeAndWhereTheCallComesFrom) {
  EXPECT_EQ(Confirm("313-555-1234"), Returned());
  // One form feed is expected before the explanation and another after its key prompt, so the
  // question starts on a cleared screen.
  EXPECT_TRUE(InOrder(Seen(), {"\f", "Because RemoteAccess BBS software is used world wide, the phone number\r\n",
                               "you supplied so that you can be called with no problems.\r\n\r\n",
                               "Press any key to continue", "\f",
                               "The Callback door will be calling your modem from Detroit, Michigan and\r\n"
                               "dailing the phone number 555-1234.\r\n\r\n"
                               "If the information is wrong, please answer NO to prevent problems with\r\n",
                               "the number has a \"1\" in front of it, chances are it's incorrect.\r\n",
                               "And obviously if it's wrong the BBS can't call you!\r\n\r\n", "Does the phone number"}))
      << Seen();
}

TEST_F(ConfirmNumberTest, TheSysopsTextFilesReplaceTheBuiltInLines) {
  // The names are written in both lower and upper case, and the door has to find them either way.
  dir.Write("addphone.txt", "Our own explanation.\r\n");
  dir.Write("ASKPHONE.TXT", "Our own question.\r\n");
  dir.Write("telsysop.txt", "Tell the sysop.\r\n");
  // The answer N is needed to reach the third text, which a yes does not bring up.
  EXPECT_EQ(Confirm("313-555-1234", "  N "), Exited(0));
  EXPECT_TRUE(InOrder(Seen(), {"Our own explanation.\r\n", "Our own question.\r\n", "Tell the sysop.\r\n"})) << Seen();
  EXPECT_THAT(Seen(), Not(HasSubstr("Because RemoteAccess")));
  EXPECT_THAT(Seen(), Not(HasSubstr("If the information is wrong")));
  EXPECT_THAT(Seen(), Not(HasSubstr("Thank you for being honest.")));
}

TEST_F(ConfirmNumberTest, ACallerWhoSaysTheNumberIsWrongIsNotCalled) {
  // A small n counts as a no, just like the capital in the test above.
  EXPECT_EQ(Confirm("313-555-1234", "  n "), Exited(0));
  EXPECT_THAT(Seen(), HasSubstr("? (Y or N) \r\n\r\n\r\n"
                                "Thank you for being honest.  The callback door won't work for you but\r\n"
                                "the sysop will validate as soon as possible. Please leave the sysop a\r\n"
                                "message telling the sysop that the Callback door didn't work right for\r\n"
                                "you.\r\n\r\n"));
  EXPECT_THAT(LogTexts(), Contains("User Aborted"));
  // The notice quotes the number in its dialled form, without the area code the caller gave.
  EXPECT_THAT(Notices(),
              ElementsAre("NOTUSED - Phone Number 555-1234 Did Not Look like a dialable number to the User"));
}

TEST_F(ConfirmNumberTest, LongDistanceCallersOfABoardThatMakesNoSuchCallsAreNotCalled) {
  struct Case {
    const char* what;
    bool updateSecurity;
    std::uint16_t security;
    // Days added to the current date: 14 days from 03-16-93 give 03-30-93. Zero leaves the date on
    // record as it was.
    std::int16_t ldSubDays;
    std::vector<std::string> log;
    std::vector<std::string> notices;
    std::uint16_t securityAfter;
    std::string subDateAfter;
  };
  const std::vector<std::string> refused = {"212-555-1234 Is Long Distance", "Using phone # 212-555-1234",
                                            "NOT Calling LD User"};
  // The first list is taken by value, so the shared refusal lines stay unchanged for the next
  // case.
  auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Without an upgrade no welcome is posted, so the sysop's notice is message 1 instead of 2.
  const std::vector<std::string> notUpdated = {"LDUPDATE.MSG Posted To Sam Sysop (Msg #1)"};
  const Case cases[] = {
      {"upgraded", true, 10, 14,
       join(refused, {"Updating LD User", "Setting SubDate to 03-30-93", "WELCOME.MSG Posted To John Mcdonald (Msg #1)",
                      "LDUPDATE.MSG Posted To Sam Sysop (Msg #2)"}),
       {"WELCOME - WELCOME body", "LDUPDATE - User Was UpDated"}, 50, "03-30-93"},
      {"upgraded, date kept", true, 10, 0,
       join(refused, {"Updating LD User", "WELCOME.MSG Posted To John Mcdonald (Msg #1)",
                      "LDUPDATE.MSG Posted To Sam Sysop (Msg #2)"}),
       {"WELCOME - WELCOME body", "LDUPDATE - User Was UpDated"}, 50, "01-01-93"},
      {"already at the level", true, 50, 14, join(refused, notUpdated), {"LDUPDATE - User Was NOT Updated"}, 50,
       "01-01-93"},
      {"upgrades off", false, 10, 14, join(refused, notUpdated), {"LDUPDATE - User Was NOT Updated"}, 10, "01-01-93"},
  };
  cfg.MakeLongDistance = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    cfg.UpdateSecurity = c.updateSecurity;
    cfg.LdSubDays = c.ldSubDays;
    caller.security = c.security;
    // One key for the pause after the screening and one after the refusal; no answer is queued
    // because the question is not asked.
    EXPECT_EQ(Confirm("212-555-1234", "  "), Exited(0));
    EXPECT_EQ(LogTexts(), c.log);
    EXPECT_EQ(Notices(), c.notices);
    // Read back from the drop file, so an upgrade held just in memory would not pass.
    const ExitInfoRec after = ExitInfoOnDisk();
    EXPECT_EQ(after.Get(ExitInfoRec::kSecurityLevel), c.securityAfter);
    EXPECT_EQ(after.Get(ExitInfoRec::kSubDate), c.subDateAfter);
    EXPECT_THAT(Seen(), HasSubstr("The sysop does not allow long distance callbacks.  You will have to wait\r\n"
                                  "until the sysop validates your user account.\r\n\r\n\r\n"));
    // Compares two truth values: the sentence about a higher level has to appear when the level
    // changed and be absent when it did not.
    EXPECT_EQ(Seen().find("However the Sysop has authorized Long Distance callers a higher security\r\n"
                          "level until he/she has a chance to validate you.\r\n\r\n") != std::string::npos,
              c.securityAfter != c.security);
    EXPECT_THAT(Seen(), Not(HasSubstr("Does the phone number")));
  }
}

TEST_F(ConfirmNumberTest, TheSysopsLongDistanceTextReplacesTheBuiltInOne) {
  cfg.MakeLongDistance = false;
  dir.Write("NO_LD.TXT", "No toll calls here.\r\n");
  EXPECT_EQ(Confirm("212-555-1234", "  "), Exited(0));
  EXPECT_THAT(Seen(), HasSubstr("No toll calls here.\r\n"));
  EXPECT_THAT(Seen(), Not(HasSubstr("The sysop does not allow")));
}

TEST_F(ConfirmNumberTest, EuropeanNumbersAreNotScreenedAndCountAsLongDistance) {
  struct Case {
    bool makeLongDistance;
    FlowEnd end;
    const char* dialled;
  };
  cfg.PhoneFormat = 1;
  // Put straight in front of the number, with no separator added: 00 and +31-20-5551234 make
  // 00+31-20-5551234.
  cfg.LdPrefix = "00";
  for (const Case& c : {Case{true, Returned(), "00+31-20-5551234"}, Case{false, Exited(0), "+31-20-5551234"}}) {
    SCOPED_TRACE(c.makeLongDistance);
    Fresh();
    cfg.MakeLongDistance = c.makeLongDistance;
    // The question, or the key after the refusal.
    EXPECT_EQ(Confirm("+31-20-5551234", c.makeLongDistance ? " Y" : " "), c.end);
    EXPECT_FALSE(Door().IsLocalCall);
    EXPECT_EQ(Door().ScreenedNumber, "+31-20-5551234");
    // A refused number keeps the form the caller gave, since the prefix is added only when the
    // call will be made.
    EXPECT_EQ(Door().CallbackNumber.Text(), c.dialled);
    EXPECT_THAT(Seen(), Not(HasSubstr("Checking to see if this will be a local call.")));
    // This is the first log line, so nothing about screening was logged before it.
    EXPECT_EQ(LogTexts().front(), c.makeLongDistance ? "LD # => Detroit, MI - 00+31-20-5551234" : "NOT Calling LD User");
  }
}

}  // namespace
}  // namespace door
