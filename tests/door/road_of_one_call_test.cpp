// The first half of one call, as the Overview tells it: a new caller on a RemoteAccess 2.00 board
// sees the information screen, picks the voice number, which TELVER.LOC makes local, and confirms
// the number the door will dial.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "door/board_fixture.h"
#include "door/door_state.h"
#include "door/flow.h"
#include "doorkit/output.h"

namespace door {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class RoadOfOneCallTest : public BoardTest {};

TEST_F(RoadOfOneCallTest, ANewCallerConfirmsTheLocalVoiceNumber) {
  cfg.CheckDuplicates = true;
  cfg.DupCheckUsersBbs = true;
  WriteUsers(UsersLayout::kRemoteAccess200, {{"Jane Doe", "313-555-0001", "313-555-0002"},
                                            {"John McDonald", "313-555-1234", "313-555-1234"}});
  WriteList("TELVER.BAD", {"313-555-6666"});
  OpenBoard();
  // Any key after the information screen, the voice line, a key after the screening and after the
  // explanation, then yes.
  port.Type(" 1  Y");

  EXPECT_EQ(Run([] {
              EntryChecks();
              SelectNumber();
              ConfirmNumber();
            }),
            Returned());

  EXPECT_EQ(Door().CallbackNumber.Text(), "555-1234");
  EXPECT_EQ(Door().ScreenedNumber, "313-555-1234");
  EXPECT_TRUE(Door().IsLocalCall);
  EXPECT_TRUE(session.SysopKeysOn);
  EXPECT_THAT(LogTexts(), ElementsAre("> -----------------------------",
                                      "John Mcdonald logged on.", "313-555-1234 Is a Local Number",
                                      "Using phone # 313-555-1234"));
  EXPECT_TRUE(InOrder(Seen(), {"User Information Screen", "Real name          : John Mcdonald\r\n",
                               "Handle (Alias)     : Johnny\r\n", "Location           : Detroit, MI\r\n",
                               "Voice Phone Number : 313-555-1234\r\n", "Data Phone Number  : 313-555-9876\r\n",
                               "Security Level     : 10\r\n", "Press any key to continue",
                               "John, according to the information you gave when you logged onto \r\n",
                               "VELMORA BBS, your phone numbers are as follows:\r\n",
                               "1 Voice Line => 313-555-1234\r\n", "2 Data Line  => 313-555-9876\r\n",
                               "3 None of the above, another phone altogether.\r\n",
                               "Q to quit or <1,2,3> :", "Checking to see if this will be a local call.\r\n",
                               "Checking Phone Numbers in RA 2.00 Users.Bbs\r\n", "Checking Bad Phone Numbers List.\r\n",
                               "Because RemoteAccess BBS software is used world wide",
                               "The Callback door will be calling your modem from Detroit, Michigan and\r\n",
                               "dailing the phone number 555-1234.\r\n",
                               "Does the phone number 555-1234 look correct to call you in \r\nDetroit, MI? (Y or N) "}))
      << Seen();
  // The menu's colours: key yellow, label cyan, arrow magenta, number bright cyan.
  using doorkit::ColorSequence;
  EXPECT_THAT(port.Sent(), HasSubstr(ColorSequence(0, 14, false) + "1 " + ColorSequence(0, 3, false) + "Voice Line " +
                                     ColorSequence(0, 13, false) + "=> " + ColorSequence(0, 11, false) +
                                     "313-555-1234\r\n"));
}

}  // namespace
}  // namespace door
