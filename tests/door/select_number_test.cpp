/*
 * Plays the caller's keys to SelectNumber and checks what follows: the number left in
 * Door().CallbackNumber, the text the caller saw, the log and notices, and whether the flow
 * returned or ended the program. All but the hot key test queue their whole key script through
 * RunSelectNumber before the dialogue starts. Tests with several cases share one fixture, so each
 * case begins with ResetDoor and clears earlier output that its checks would otherwise count.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "door/board_fixture.h"
#include "door/door_state.h"
#include "door/flow.h"
#include "door/hot_keys.h"
#include "doorkit/output.h"
#include "platform/keyboard.h"

namespace door {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

class SelectNumberTest : public BoardTest {
 protected:
  FlowEnd RunSelectNumber(std::string_view keys) {
    PassEntryChecks();
    port.Type(keys);
    return Run([] { SelectNumber(); });
  }
  static std::size_t Count(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

TEST_F(SelectNumberTest, TheMenuOffersAnotherNumberOnlyWhenTheSysopAllowsIt) {
  struct Case {
    bool allowNumberChange;
    std::string keys;
    const char* offer;
    std::string chosen;
  };
  const Case cases[] = {
      {true, "x2", "<1,2,3> :", "313-555-9876"},
      {false, "x3q1", "<1,2> :", "313-555-1234"},  // 3 and other keys ignored; q is Q
      {true, "1", "<1,2,3> :", "313-555-1234"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ResetDoor();
    port.ClearSent();
    cfg.AllowNumberChange = c.allowNumberChange;
    const FlowEnd end = RunSelectNumber(c.keys);
    if (c.keys.find('q') != std::string::npos) {
      // Without a twit setting the caller's Q comes back to the main sequence.
      EXPECT_EQ(end, Returned());
      // Returned() is also the result of a choice, so this flag is what tells a quit from it.
      EXPECT_TRUE(Door().QuitRequested);
      continue;
    }
    EXPECT_EQ(end, Returned());
    EXPECT_EQ(Door().CallbackNumber.Text(), c.chosen);
    EXPECT_THAT(Seen(), HasSubstr(std::string("Q to quit or ") + c.offer));
    EXPECT_EQ(Count(Seen(), "None of the above"), c.allowNumberChange ? 1u : 0u);
    EXPECT_THAT(Seen(), Not(HasSubstr("x")));  // nothing echoed
  }
}

TEST_F(SelectNumberTest, ANumberNotOnRecordShowsTheMenuAgain) {
  caller.dataPhone = "";
  // The 2 picks the empty data line and brings the menu back; the 1 then takes the voice number,
  // so the title has been shown twice.
  EXPECT_EQ(RunSelectNumber("21"), Returned());
  EXPECT_EQ(Door().CallbackNumber.Text(), "313-555-1234");
  EXPECT_EQ(Count(Seen(), "Velmora Software CallBack Verification V1.00"), 2u);
  EXPECT_THAT(Seen(), HasSubstr("2 Data Line  => \r\n"));
}

// The modem strings turn "|" into a carriage return, so a number on record holding one would
// send the rest as a modem command: it is shown but never taken; the caller reads why and presses
// a key before the menu comes again. A number written the European way is a phone number.
TEST_F(SelectNumberTest, AStoredNumberThatIsNotAPhoneNumberIsNeverTaken) {
  struct Case {
    std::string voice;
    bool taken;
  };
  const Case cases[] = {
      {"555-1234|ATS0", false},
      {"(313) 555.12+", true},
      {"555-12\x1b[2J", false},
      {"0711/123456", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.voice);
    ResetDoor();
    caller.voicePhone = c.voice;
    port.ClearSent();
    // For a refused number 1 picks it, x leaves the message and 2 takes the data line instead. A
    // taken number ends the dialogue at the 1.
    EXPECT_EQ(RunSelectNumber("1x2"), Returned());
    // The number is kept to 12 characters: "(313) 555.12+" has 13 and loses its plus, while the 11
    // of "0711/123456" all stay.
    EXPECT_EQ(Door().CallbackNumber.Text(), c.taken ? c.voice.substr(0, 12) : "313-555-9876");
    EXPECT_EQ(Count(Seen(), "Velmora Software CallBack Verification V1.00"), c.taken ? 1u : 2u);
    const std::vector<std::string> log = LogTexts();
    // The refusal has to be logged without the raw ESC of the stored number, so one line must meet
    // both conditions.
    const bool refused = std::any_of(log.begin(), log.end(), [](const std::string& line) {
      return line.starts_with("Refused voice number on record ") && line.find('\x1b') == std::string::npos;
    });
    EXPECT_EQ(refused, !c.taken);
    while (port.Status().dataReady) port.Receive();  // the keys a taken number left unread
  }
}

TEST_F(SelectNumberTest, TheSysopsHotKeysAreOffDuringTheDialogue) {
  InstallHotKeys();
  PassEntryChecks();
  keyboard.PressExtended(platform::scan::kAltH);
  keyboard.PressExtended(platform::scan::kAltR);
  // With the 1 waiting from the start, the dialogue could end before it looked at the keyboard.
  port.TypeAt(clock.SteadyMs() + 2000, "1");  // after the sysop's keys
  EXPECT_EQ(Run([] { SelectNumber(); }), Returned());
  EXPECT_THAT(console.text, Not(HasSubstr("Hanging Up on User")));
  EXPECT_TRUE(session.SysopKeysOn);
  EXPECT_TRUE(port.Dtr());
}

TEST_F(SelectNumberTest, QuittingEndsAsTheTwitSettingsSay) {
  struct Case {
    bool logOffTwit;
    bool lockOutTwit;
    FlowEnd end;
    bool quitRequested;
    bool lineDropped;
    bool lockedOut;
  };
  // With neither setting the door goes on and QuitRequested carries the news; otherwise the
  // program ends and the flag stays false. Only the last row reaches the twit list, with exit code
  // 0 instead of 10.
  const Case cases[] = {
      {false, false, Returned(), true, false, false},
      {true, false, Exited(10), false, true, false},
      {true, true, Exited(10), false, true, false},  // the hang-up comes before the lockout
      {false, true, Exited(0), false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "log off " << c.logOffTwit << ", lock out " << c.lockOutTwit);
    ResetDoor();
    // Left from an earlier row, the log would give a wrong front() and the twit list would look
    // like a fresh lockout.
    std::remove(dir.File("ZUZ01.LOG").c_str());
    std::remove(dir.File("TELVER.TWT").c_str());
    cfg.LogOffTwit = c.logOffTwit;
    cfg.LockOutTwit = c.lockOutTwit;
    // Events() may still hold the drops of earlier rows, so only the difference belongs to this
    // one.
    const auto dropsBefore = std::ranges::count(port.Events(), "dtr off");
    EXPECT_EQ(RunSelectNumber("Q"), c.end);
    EXPECT_EQ(Door().QuitRequested, c.quitRequested);
    ASSERT_FALSE(LogTexts().empty());
    EXPECT_EQ(LogTexts().front(), "User Would Not Use ZUZ");
    EXPECT_EQ(std::ranges::count(port.Events(), "dtr off") - dropsBefore, c.lineDropped ? 1 : 0);
    EXPECT_EQ(dir.Exists("TELVER.TWT"), c.lockedOut);
    if (c.lockedOut) {
      EXPECT_THAT(dir.Read("TELVER.TWT"), HasSubstr(" : John Mcdonald now locked out\r\n"));
      EXPECT_EQ(ExitInfoOnDisk().Get(exitconv::ExitInfoRec::kSecurityLevel), 0);
      EXPECT_THAT(LogTexts(), Contains("User Aborted"));
    }
  }
}

TEST_F(SelectNumberTest, ATypedNumberIsConfirmedBeforeItIsTaken) {
  // The ten digits complete an entry without a Return, and the answer follows at once; n asks for
  // the number again, y takes it.
  EXPECT_EQ(RunSelectNumber("3" "3135550001" "n" "3135550002" "y"), Returned());
  EXPECT_EQ(Door().CallbackNumber.Text(), "313-555-0002");
  EXPECT_THAT(LogTexts(), ElementsAre("User entered phone number => 313-555-0002"));
  EXPECT_TRUE(InOrder(Seen(), {"Please enter the phone number for the Callback door to call\r\n"
                               "back your modem with. (Your complete number including the area code) : \r\n",
                               "(313)555-0001", "You entered 313-555-0001.\r\n\r\nIs this what you wanted? (Y/N/Q) ",
                               "\f", "(313)555-0002", "You entered 313-555-0002."}))
      << Seen();
  // The entry field is white on blue.
  EXPECT_THAT(port.Sent(), HasSubstr(doorkit::ColorSequence(1, 15, false) + "("));
}

TEST_F(SelectNumberTest, AEuropeanNumberIsTypedWithItsPlus) {
  cfg.PhoneFormat = 1;
  // The keys hold no plus, yet the number taken has one. A Return ends the digits here, unlike the
  // ten-digit entry.
  EXPECT_EQ(RunSelectNumber("3" "4930123456\r" "Y"), Returned());
  EXPECT_EQ(Door().CallbackNumber.Text(), "+4930123456");
}

TEST_F(SelectNumberTest, TheThirdEntryEndsTheDialogueWhateverItsAnswer) {
  struct Case {
    std::string answers;
    std::string reason;
  };
  // The third entry ends it before its answer counts: Y does not take the number and Q is reported
  // as three tries, while a Q at the first or second entry is reported as a quit.
  const Case cases[] = {
      {"NNY", "Aborted after 3 Tries To Enter Another Number"},
      {"NNQ", "Aborted after 3 Tries To Enter Another Number"},
      {"NQ", "User QUIT when prompted for a different number to call."},
      {"Q", "User QUIT when prompted for a different number to call."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    ResetDoor();
    port.ClearSent();
    std::string keys = "3";
    // Each answer needs a whole number before it: "NQ" becomes "3", the ten digits, "N", the ten
    // digits again and "Q".
    for (char answer : c.answers) keys += std::string("3135550001") + answer;
    EXPECT_EQ(RunSelectNumber(keys), Exited(0));
    const bool threeTries = c.answers.size() == 3;
    EXPECT_EQ(Seen().find("You have had 3 tries to enter your phone number.  Please try again when you\r\n"
                          "can make up your mind where you are calling from.\r\n") != std::string::npos,
              threeTries);
    EXPECT_THAT(Seen(), Not(HasSubstr("User entered phone number")));
    ASSERT_FALSE(Notices().empty());
    EXPECT_EQ(Notices().back(), "NOTUSED - " + c.reason);
  }
}

}  // namespace
}  // namespace door
