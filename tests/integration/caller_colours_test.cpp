// What the caller sees, colour by colour, on a whole call of the real door: every text of the road
// of one call and of a failed password, from the first screen to the last, in the colour the door
// gives it. A stale remembered colour shows up here as a text in the colour of the text before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "call_rig.h"
#include "support/caller_colours.h"

namespace {

using testsupport::AnswerCallBackSteps;
using testsupport::CallerColours;
using testsupport::CallRig;
using testsupport::ColouredText;
using testsupport::FirstCallSteps;

// Builds one expected text. Callers give the foreground first and may leave out the background,
// which is then 0; the colour pair itself is stored the other way round, background before
// foreground.
ColouredText In(int fg, std::string text, int bg = 0) { return {std::move(text), {bg, fg}}; }

// Defined ahead of the lists because it recurs in them: each time the door waits for a key, the
// prompt must come in this same colour.
const ColouredText kPressAnyKey = In(15, "Press any key to continue");

// Joins two parts of the expected screen in order. The left side is taken by value, so a chain of
// + keeps extending one list instead of copying it at each step. Being in this namespace, it is
// found by the tests below but does not leak into other files.
std::vector<ColouredText> operator+(std::vector<ColouredText> a, const std::vector<ColouredText>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The first call of Jane Caller on the sample board, from the banner to the hang-up: the
// information screen, the number menu, the screening of the local voice number, the
// confirmation and the explanation of the callback.
std::vector<ColouredText> FirstCall() {
  // The entries stand in the order the caller receives them. A new entry starts wherever the
  // colour changes, so one screen line can take several: "Jane" in 15 is followed by the rest of
  // its sentence in 3. The alias label has no value after it, as the sample caller shows none. A
  // change to the door's wording, colours or order of screens must be followed here, and both
  // tests depend on it.
  return {
      In(15, "VELMORA BBS", 4), In(15, "Velmora Software CallBack Verification V1.00", 4),
      In(7, "Compiled On March 16, 1993", 4),
      In(15, "User Information Screen"),
      In(3, "Real name          : "), In(14, "Jane Caller"),
      In(3, "Handle (Alias)     : "),
      In(3, "Location           : "), In(11, "SPRINGFIELD, IL"),
      In(3, "Voice Phone Number : "), In(11, "313-555-1234"),
      In(3, "Data Phone Number  : "), In(11, "313-555-9876"),
      In(3, "Security Level     : "), In(11, "10"),
      kPressAnyKey,
      In(15, "Velmora Software CallBack Verification V1.00", 4),
      In(15, "Jane"), In(3, ", according to the information you gave when you logged onto "),
      In(11, "VELMORA BBS"), In(3, ", your phone numbers are as follows:"),
      In(14, "1 "), In(3, "Voice Line "), In(13, "=> "), In(11, "313-555-1234"),
      In(14, "2 "), In(3, "Data Line  "), In(13, "=> "), In(11, "313-555-9876"),
      In(14, "3 "), In(7, "None of the above, another phone altogether."),
      In(3, "This BBS is going to phone you back."), In(3, "Which number are you calling from right now?"),
      In(14, "Q"), In(3, " to quit or "), In(13, "<"), In(14, "1,2,3"), In(13, "> :"),
      In(14, "Checking to see if this will be a local call."),
      In(15, "Checking Phone Numbers in RA 2.00 Users.Bbs"),
      kPressAnyKey,
      In(3, "Because RemoteAccess BBS software is used world wide, the phone number"),
      In(3, "you supplied so that you can be called with no problems."),
      kPressAnyKey,
      In(3, "The Callback door will be calling your modem from "), In(11, "Springfield, IL"), In(3, " and"),
      In(3, "dailing the phone number "), In(14, "555-1234"), In(3, "."),
      In(3, "If the information is wrong, please answer NO to prevent problems with"),
      In(3, "And obviously if it's wrong the BBS can't call you!"),
      In(3, "Does the phone number "), In(14, "555-1234"), In(3, " look correct to call you in "),
      In(11, "SPRINGFIELD, IL"), In(3, "? (Y or N) "),
      In(14, "VELMORA BBS"), In(3, " is now ready to call your modem."),
      In(3, "The BBS will very shortly hangup the phone on you."),
      In(3, "After "), In(11, "5"), In(3, " seconds the BBS will try to call your modem back."),
      In(3, "When your phone rings type in "), In(14, "ATA"), In(3, " and hit "), In(11, "Enter"),
      In(3, "If everything works right the BBS will tell you that it is calling"),
      In(11, "Jane Caller"), In(3, ".  Then it will ask you for your BBS password."),
      In(3, "The BBS will try "), In(11, "3"), In(3, " times to call your modem."),
      In(3, "the BBS will stop trying to call your modem."),
      kPressAnyKey,
      In(3, "Now the system is going to hang up."),
      In(3, "This is your last chance to stop the BBS from calling you."),
      In(3, "Do you understand how to make your modem answer when the BBS calls? (Y/n)Y"),
      kPressAnyKey,
  };
}

// The greeting on the new call, up to the first password prompt.
std::vector<ColouredText> Greeting() {
  // FirstCall already ends with this prompt, so two of them stand in a row in the joined list: one
  // before the hang-up and one at the start of the new call.
  return {
      kPressAnyKey,
      In(3, "This is the Velmora Callback Verification Door calling "), In(14, "Jane Caller"),
      In(3, "from "), In(11, "VELMORA BBS"), In(3, " in "), In(14, "Springfield, IL"),
  };
}

// The prompt with what the caller sees of the typed password: one X for each character, on a
// background of its own. For "demo", typed is 4 and the last entry is "XXXX".
std::vector<ColouredText> PasswordPrompt(std::size_t typed) {
  return {In(3, "Please enter your "), In(14, "VELMORA BBS"), In(3, " password : "),
          In(15, std::string(typed, 'X'), 1)};
}

// The door's farewell, expected only after a successful verification; the failed password below
// ends with the goodbye text instead.
const std::vector<ColouredText> kClosingBanner = {
    In(15, "TELVER 1.00 - An Auto CallBack Verifier for Remote Access BBS", 4),
    In(14, "Returning you to VELMORA BBS", 4),
};

TEST(CallerColours, TheRoadOfOneCallShowsEveryTextInItsColour) {
  CallRig rig;
  const auto call = rig.Run(FirstCallSteps() + AnswerCallBackSteps() +
                            "expect password :\ntype demo\\r\nexpect Returning you to\n");
  // An ASSERT, since comparing colours after a call that broke off would only bury the real cause
  // under a long mismatch.
  ASSERT_EQ(call.doorExit, 0) << call.localScreen;
  // The parts are joined in the order of the call. The braces need the vector type spelled out,
  // because a bare list in braces cannot be an operand of +.
  const std::vector<ColouredText> expected =
      FirstCall() + Greeting() + PasswordPrompt(4) +
      std::vector<ColouredText>{In(3, "Welcome back to "), In(14, "VELMORA BBS"), In(3, ", "), In(11, "Jane"),
                                In(3, "Standby while your Security level is raised...."),
                                In(3, "Your security level has been raised.")} +
      kClosingBanner;
  // Mismatch gives an empty string when everything agrees. On a failure the whole text the caller
  // saw is printed along with the difference.
  EXPECT_EQ(CallerColours(call.callerSaw).Mismatch(expected), "") << CallerColours(call.callerSaw).Text();
}

TEST(CallerColours, AFailedPasswordShowsEveryTextInItsColour) {
  CallRig rig;
  // The three wrong passwords are 5, 5 and 3 characters long, and the expected prompts below must
  // repeat these lengths as 5, 5 and 3 X's. Changing a password here means changing its count
  // there.
  const auto call = rig.Run(FirstCallSteps() + AnswerCallBackSteps() +
                            "expect password :\ntype wrong\\r\nexpect password :\ntype worse\\r\n"
                            "expect password :\ntype bad\\r\nexpect bid you goodbye!\nexpect NO CARRIER\n");
  // 10 is the door's code for a caller it hung up on, so the script has run through all three
  // prompts by now.
  ASSERT_EQ(call.doorExit, 10) << call.localScreen;
  const std::vector<ColouredText> expected =
      FirstCall() + Greeting() + PasswordPrompt(5) + PasswordPrompt(5) + PasswordPrompt(3) +
      std::vector<ColouredText>{
          In(3, "Either you forgot your password or you are not who the system was calling."),
          In(3, "For "), In(11, "VELMORA BBS's"), In(3, " user security we now bid you goodbye!")};
  // With no closing banner in the expected list, the goodbye is the last text the caller is to get
  // before the line drops.
  EXPECT_EQ(CallerColours(call.callerSaw).Mismatch(expected), "") << CallerColours(call.callerSaw).Text();
}

}  // namespace
