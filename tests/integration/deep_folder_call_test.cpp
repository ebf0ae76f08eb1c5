// Whole calls of the real door on a board in a deep folder: the door and node directories longer
// than 200 characters, a blank and non-ASCII bytes in the folder names. Every notice, text file
// and list must be found and written there exactly as on a board in a short folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "call_rig.h"
#include "exitconv/exit_info_rec.h"
#include "support/hudson_reader.h"

namespace {

using exitconv::ExitInfoRec;
using testsupport::AnswerCallBackSteps;
using testsupport::CallRig;
using testsupport::FirstCallSteps;
using testsupport::WithoutAnsi;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;
using ::testing::MatchesRegex;
using ::testing::Not;

// The board's folder in a short place and in a deep one: the door's directory is then 215
// characters long, the node's 216.
constexpr std::size_t kBoardFolders[] = {0, 210};

// The name is appended as it stands, so the door's directory has to end with a slash. The stream
// is a temporary, closed at the end of the statement, so the file is complete before the door
// starts.
void WriteDoorFile(const CallRig& rig, const std::string& name, const std::string& text) {
  std::ofstream(rig.DoorDir() + name, std::ios::binary) << text;
}

// The subjects of the board's messages in the order they are stored. A damaged message base is
// reported here, but the subjects read so far are still returned, so the caller's own check runs
// too.
std::vector<std::string> Subjects(const CallRig& rig) {
  const testsupport::HudsonBase base = testsupport::ReadHudsonBase(rig.BoardDir() + "ra/");
  EXPECT_TRUE(base.problems.empty());
  std::vector<std::string> subjects;
  for (const testsupport::HudsonMessage& message : base.messages) subjects.push_back(message.subject);
  return subjects;
}

TEST(DeepFolderCall, TheRoadOfOneCallFindsAndWritesEveryFile) {
  // The same checks run on both folders, so a failure in the deep one alone points to the length
  // or the characters of the path.
  for (const std::size_t folder : kBoardFolders) {
    CallRig rig(folder);
    SCOPED_TRACE(rig.DoorDir());
    // Makes sure the deep case really is deep: with 210 the directory has to be longer than 210
    // characters, and with 0 it just must not be empty.
    ASSERT_GT(rig.DoorDir().size(), folder);
    // Each of these three files takes the place of a text built into the door. If a long path kept
    // one from being found, the built-in words would appear instead, which the Not checks below
    // catch.
    WriteDoorFile(rig, "addphone.txt", "The sysop's own word on phone numbers.\r\n");
    WriteDoorFile(rig, "askphone.txt", "The sysop's own word: say NO to a wrong number.\r\n");
    WriteDoorFile(rig, "precall.txt", "The sysop's own word before the call.\r\n");
    const auto call = rig.Run(FirstCallSteps() + AnswerCallBackSteps() +
                              "expect password :\ntype demo\\r\nexpect Returning you to\n");
    EXPECT_EQ(call.doorExit, 0) << call.localScreen;
    EXPECT_EQ(call.callerExit, 0) << call.callerErrors;
    EXPECT_THAT(WithoutAnsi(call.callerSaw),
                AllOf(HasSubstr("The sysop's own word on phone numbers.\r\n"),
                      HasSubstr("The sysop's own word: say NO to a wrong number.\r\n"),
                      HasSubstr("The sysop's own word before the call.\r\n"), Not(HasSubstr("ShowFile Error")),
                      Not(HasSubstr("Because RemoteAccess BBS software")),
                      Not(HasSubstr("If the information is wrong")), Not(HasSubstr("very shortly hangup"))));
    EXPECT_THAT(rig.DoorFile("TELVER.OK"),
                MatchesRegex("313-555-1234\r\n555-1234     [0-9-]{8} [0-9:]{8} Jane Caller\r\n"));
    // ElementsAre fixes both the number and the order: first the notice to the sysop, then the
    // welcome to the caller.
    EXPECT_THAT(Subjects(rig), ElementsAre("Callback verified", "Welcome to Velmora BBS"));
    EXPECT_THAT(rig.ActivityLog(), IsSupersetOf({"Jane Caller logged on.", "Jane Caller logged back on",
                                                 "Security and flags updated"}));
    EXPECT_EQ(rig.CallerRecord().Get(ExitInfoRec::kSecurityLevel), 100);
    EXPECT_FALSE(rig.DoorFileExists("TELVER01.ERR"));
  }
}

TEST(DeepFolderCall, ATwitIsLockedOutAndListed) {
  for (const std::size_t folder : kBoardFolders) {
    CallRig rig(folder);
    SCOPED_TRACE(rig.DoorDir());
    // With logging off switched off and locking out switched on, only the lock-out is at work in
    // this test.
    rig.EditConfig([](config::CallbackConfig& c) {
      c.LogOffTwit = false;
      c.LockOutTwit = true;
    });
    WriteDoorFile(rig, "UINFO.ASC", "The sysop's own information screen.\r\n");
    // The first line of the file becomes the subject of the message, as the check of the subjects
    // below shows; the line after it is the body.
    WriteDoorFile(rig, "NOTUSED.MSG", "Callback not used\r\nA left the callback door unverified.\r\n");
    // The caller quits at the number menu, so there is no callback to answer and no password to
    // type.
    const auto call = rig.Run("timeout 20\nexpect own information screen.\nexpect > :\nsend q\n");
    EXPECT_EQ(call.doorExit, 0) << call.localScreen;
    EXPECT_EQ(call.callerExit, 0) << call.callerErrors;
    EXPECT_THAT(WithoutAnsi(call.callerSaw),
                AllOf(HasSubstr("The sysop's own information screen.\r\n"), Not(HasSubstr("User Information Screen"))));
    // The whole file must match: one dated entry followed by an empty line.
    EXPECT_THAT(rig.DoorFile("TELVER.TWT"), MatchesRegex("[0-9-]{8} - [0-9:]{8} : Jane Caller now locked out\r\n\r\n"));
    EXPECT_THAT(Subjects(rig), ElementsAre("Callback not used"));
    EXPECT_THAT(rig.ActivityLog(), IsSupersetOf({"User Would Not Use ZUZ", "User Aborted"}));
    // Locking out lowers the level to 0, unlike a failed password, which leaves it at 10.
    EXPECT_EQ(rig.CallerRecord().Get(ExitInfoRec::kSecurityLevel), 0);
    EXPECT_FALSE(rig.DoorFileExists("TELVER01.ERR"));
  }
}

}  // namespace
