/*
 * Checks how the kit reads its environment variables into the shared session, turns directory
 * texts into checked paths that end in a backslash, and resets the session at start-up. The
 * fixture unsets the variables and puts a temporary folder behind drive C; a test then sets what
 * it needs before it calls the kit. Results are read back from the session, the captured console
 * text and the debug log, and pauses from a test clock. Routines that end the program throw
 * ProgramEnd, which EndCodeOf turns into a number.
 */
#include "doorkit/environment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "doorkit/node_status.h"
#include "doorkit/session.h"
#include "platform/process.h"
#include "platform/run_error.h"
#include "support/kit_fixture.h"
#include "support/long_folder.h"
#include "support/scoped_env.h"

namespace doorkit {
namespace {

using testsupport::ScopedEnv;
using ::testing::HasSubstr;
using ::testing::Not;

class EnvironmentTest : public testsupport::KitTest {
 protected:
  // Members are initialised before this body runs, so drive C already points at the temporary
  // folder. The tests reach the lowercase ra/sem made here as C:\RA\SEM, so they rely on a lookup
  // that ignores case.
  EnvironmentTest() {
    platform::RecordInvocation(dir.File("telver"));
    std::filesystem::create_directories(dir.File("ra/sem"));
  }
  // The exit code of an end that fn requests, or -1.
  template <typename Fn>
  static int EndCodeOf(Fn fn) {
    // Only ProgramEnd is caught. Any other exception passes through and fails the test instead of
    // being taken for a normal return.
    try {
      fn();
    } catch (const platform::ProgramEnd& end) {
      return end.code;
    }
    return -1;
  }
  // std::nullopt unsets a variable, so values from the shell that runs the tests cannot change the
  // results.
  ScopedEnv debug{"ZQ_DEBUG", std::nullopt};
  ScopedEnv outbuff{"OUTBUFF", std::nullopt};
  ScopedEnv rasem{"RASEM", std::nullopt};
  ScopedEnv ra{"RA", std::nullopt};
  ScopedEnv quick{"QUICK", std::nullopt};
  ScopedEnv driveC{"ZQ_DRIVE_C", dir.Path()};
};

TEST_F(EnvironmentTest, DebugAndBufferSwitchesAreOnOnlyForTheWordOn) {
  struct Case {
    std::optional<std::string> value;
    bool on;
  };
  // The session lives through the whole loop, so ONE, coming after oN, also shows that
  // GetEnvironment writes false over an earlier true. The whole value must match: "on " with its
  // trailing blank counts as off.
  for (const Case& c : {Case{"on", true}, Case{"ON", true}, Case{"oN", true}, Case{"ONE", false}, Case{"on ", false},
                        Case{"", false}, Case{std::nullopt, false}}) {
    SCOPED_TRACE(c.value.value_or("(unset)"));
    const ScopedEnv debugValue("ZQ_DEBUG", c.value);
    const ScopedEnv bufferValue("OUTBUFF", c.value);
    GetEnvironment();
    EXPECT_EQ(session.DebugEnabled, c.on);
    EXPECT_EQ(session.OutBuffered, c.on);
  }
}

TEST_F(EnvironmentTest, SemaphoreDirectoryEndsInOneBackslashOrIsEmpty) {
  struct Case {
    std::optional<std::string> rasem;
    std::string dir;
  };
  // Only the end of the text changes: a missing backslash is added and a closing slash is
  // replaced, while slashes further in stay, as in RA/Sem/ becoming RA/Sem\. Unset and empty both
  // give an empty name, not the lone backslash that NormalizeDir makes of an empty text.
  const Case cases[] = {
      {std::nullopt, ""},
      {"", ""},
      {"C:\\RA\\SEM\\", "C:\\RA\\SEM\\"},
      {"C:\\RA\\SEM", "C:\\RA\\SEM\\"},
      {dir.Path() + "RA/Sem/", dir.Path() + "RA/Sem\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rasem.value_or("(unset)"));
    const ScopedEnv value("RASEM", c.rasem);
    GetEnvironment();
    EXPECT_EQ(session.SemaphoreDir, c.dir);
  }
}

TEST_F(EnvironmentTest, MissingSemaphoreDirectoryEndsWithSixAndTellsWhere) {
  const ScopedEnv value("RASEM", "C:\\RA\\NOSEM\\");
  EXPECT_EQ(EndCodeOf(GetEnvironment), 6);
  EXPECT_THAT(console.text, HasSubstr("A Directory Change error has occured trying to locate"));
  EXPECT_THAT(console.text, HasSubstr("C:\\RA\\NOSEM"));
  EXPECT_EQ(clock.TotalSleptMs(), 0);  // the pause is for debugging runs only
}

TEST_F(EnvironmentTest, NormalizeDirChecksWithoutChangingTheWorkingDirectory) {
  const auto before = std::filesystem::current_path();
  EXPECT_EQ(NormalizeDir(""), "\\");
  EXPECT_EQ(NormalizeDir(".\\"), ".\\");
  EXPECT_EQ(NormalizeDir("c:\\ra"), "c:\\ra\\");
  EXPECT_EQ(NormalizeDir("/"), "/\\");
  EXPECT_EQ(std::filesystem::current_path(), before);
  EXPECT_EQ(EndCodeOf([] { NormalizeDir("D:\\RA\\"); }), 6);  // a drive with no directory behind it
  // Read permission without execute permission lets a folder be listed but not entered, so
  // NormalizeDir must fail here although the folder exists.
  std::filesystem::permissions(dir.File("ra/sem"), std::filesystem::perms::owner_read);
  const bool privileged = ::access(dir.File("ra/sem").c_str(), X_OK) == 0;  // root enters anyway
  if (!privileged) {
    EXPECT_EQ(EndCodeOf([] { NormalizeDir("C:\\RA\\SEM"); }), 6);
  }
  // The checks above are EXPECTs, which carry on after a failure, so this line is still reached
  // then and the folder does not stay locked.
  std::filesystem::permissions(dir.File("ra/sem"), std::filesystem::perms::owner_all);
}

TEST_F(EnvironmentTest, SystemDirectoryComesFromTheVariableOfTheBulletinBoard) {
  // The two variables name different folders, so reading the wrong one for a board would show in
  // the result.
  const ScopedEnv raDir("RA", "C:\\RA");
  const ScopedEnv quickDir("QUICK", "C:\\RA\\SEM");
  session.Bbs = BbsType::kRemoteAccess200;
  EXPECT_EQ(GetSysDir(), "C:\\RA\\");
  session.Bbs = BbsType::kQuickBbs276;
  EXPECT_EQ(GetSysDir(), "C:\\RA\\SEM\\");
  // Having no board is a normal state: the answer is the current directory, with no warning and no
  // pause.
  session.Bbs = BbsType::kNone;
  EXPECT_EQ(GetSysDir(), ".\\");
  EXPECT_EQ(console.text, "");
  EXPECT_EQ(clock.TotalSleptMs(), 0);
}

// The board's directories come whole from their variables, however long and whatever bytes their
// folders hold, and so do the semaphore and online-message names made from them.
TEST_F(EnvironmentTest, DirectoriesFromTheVariablesAreNeverCut) {
  const std::string folder = testsupport::MakeFolderOfLength(dir.Path(), 230);
  // The same folder with its closing separator swapped for a backslash, which is the form the kit
  // returns.
  const std::string dosFolder = folder.substr(0, folder.size() - 1) + "\\";
  const ScopedEnv semaphores("RASEM", folder);
  const ScopedEnv raDir("RA", folder);
  const ScopedEnv quickDir("QUICK", dosFolder);
  GetEnvironment();
  EXPECT_EQ(session.SemaphoreDir, dosFolder);
  session.Bbs = BbsType::kRemoteAccess200;
  session.MultiNode = true;
  EXPECT_EQ(GetSysDir(), dosFolder);
  EXPECT_EQ(OnlineMessageFileName(2), dosFolder + "node2.ra");
  session.Bbs = BbsType::kQuickBbs276;
  EXPECT_EQ(GetSysDir(), dosFolder);

  session.Bbs = BbsType::kRemoteAccess200;
  session.OnlineMessageName = OnlineMessageFileName(1);
  CheckOnlineMessage();
  EXPECT_FALSE(session.OnlineMessageWaiting);
  // An empty file is enough, since its presence is the signal. Its name is in capitals while the
  // kit builds such names in lowercase, as node2.ra above, so the check must find it whatever the
  // case.
  std::ofstream(folder + "NODE1.RA") << "";
  CheckOnlineMessage();
  EXPECT_TRUE(session.OnlineMessageWaiting);
  session.RaxitCheck = true;
  EXPECT_EQ(EndCodeOf(CheckRaxit), -1);
  std::ofstream(folder + "RAXIT1.BBS") << "";
  EXPECT_EQ(EndCodeOf(CheckRaxit), 8);
}

TEST_F(EnvironmentTest, MissingVariableWarnsOnceAndSwitchesMultiNodeOff) {
  // In each pass the first GetSysDir warns and sets the board to kNone. The second call therefore
  // takes the route of a door without a board, which keeps it silent.
  for (BbsType type : {BbsType::kRemoteAccess110, BbsType::kQuickBbs275}) {
    console.text.clear();
    session.Bbs = type;
    session.MultiNode = true;
    EXPECT_EQ(GetSysDir(), ".\\");
    EXPECT_EQ(session.Bbs, BbsType::kNone);
    EXPECT_FALSE(session.MultiNode);
    EXPECT_THAT(console.text, HasSubstr("\xFE WARNING!  Environment Variable "));
    EXPECT_THAT(console.text, HasSubstr(type == BbsType::kQuickBbs275 ? "QUICK " : "RA "));
    EXPECT_THAT(console.text, HasSubstr("is not set."));
    EXPECT_THAT(console.text, HasSubstr("\xFE Multi-Node FUNCTIONs have been disabled!"));
    console.text.clear();
    EXPECT_EQ(GetSysDir(), ".\\");
    EXPECT_EQ(console.text, "");
  }
  // The clock runs on through both passes, so 4000 ms is the sum for the two boards.
  EXPECT_EQ(clock.TotalSleptMs(), 4000);
}

TEST_F(EnvironmentTest, InitZQDoorKeepsTheEnvironmentAndSetsTheRest) {
  const ScopedEnv debugOn("ZQ_DEBUG", "on");
  const ScopedEnv bufferOn("OUTBUFF", "on");
  GetEnvironment();
  // These fields get values other than the ones InitZQDoor must leave, such as 60 against 5 for
  // TimeLeft, so a field it failed to set would be noticed.
  session.NodeText = "07";
  session.TimeLeft = 60;
  session.LocalMode = false;
  session.SysopKeysOn = true;
  session.Bbs = BbsType::kRemoteAccess200;
  InitZQDoor();
  EXPECT_TRUE(session.DebugEnabled);
  EXPECT_TRUE(session.OutBuffered);
  // Comes from the program path recorded in the fixture's constructor, without the file name
  // telver.
  EXPECT_EQ(session.ProgramDir, dir.Path());
  EXPECT_EQ(session.NodeText, "01");
  EXPECT_EQ(session.DropNode, "1");
  EXPECT_EQ(session.TimeLeft, 5);
  EXPECT_TRUE(session.LocalMode);
  EXPECT_FALSE(session.SysopKeysOn);
  EXPECT_EQ(session.Bbs, BbsType::kNone);
  EXPECT_EQ(session.PageLength, 24);
  EXPECT_EQ(session.IdleCount, 5);
  EXPECT_EQ(session.StartDate, "03-16-93");
  EXPECT_EQ(session.StartTime, "14:05:09");
  EXPECT_THAT(console.text, HasSubstr("Debugging Log enabled - ERROR01Log"));
  EXPECT_EQ(clock.TotalSleptMs(), 300);
  EXPECT_THAT(dir.Read("DEBUG01.ZQD"), HasSubstr("InitZQDoor End"));
}

TEST_F(EnvironmentTest, KitStartShowsItsBannerAndLogsItsSteps) {
  const ScopedEnv debugOn("ZQ_DEBUG", "ON");
  StartKit([] {});
  EXPECT_EQ(Session().ProgramDir, dir.Path());
  EXPECT_THAT(console.text, HasSubstr("\xFE>>> Compiled Using ZQDoor Version 4.1/b1 March 15, 1993"));
  // Compared whole, so the order of the start-up steps, the CR LF line ends and the stamps all
  // count. The last stamp is a second later because the test clock moved on during start-up.
  EXPECT_EQ(dir.Read("DEBUG01.ZQD"),
            " % 03-16-93  14:05:09   GetEnvironment Begin\r\n"
            " % 03-16-93  14:05:09   GetEnvironment End\r\n"
            " % 03-16-93  14:05:09   InitVideo Begin\r\n"
            " % 03-16-93  14:05:09   Get_Video_Mode Begin\r\n"
            " % 03-16-93  14:05:09   Get_Video_Mode End\r\n"
            " % 03-16-93  14:05:09   EGAVGASystem Begin\r\n"
            " % 03-16-93  14:05:09   VGA Detected\r\n"
            " % 03-16-93  14:05:09   Color Video Detected\r\n"
            " % 03-16-93  14:05:09   InitVideo End\r\n"
            " % 03-16-93  14:05:09   Checking For DesqView\r\n"
            " % 03-16-93  14:05:09   DesqView Not Detected\r\n"
            " % 03-16-93  14:05:09   InitZQDoor Begin\r\n"
            " % 03-16-93  14:05:09   InitZQDoor End\r\n"
            " % 03-16-93  14:05:10   ZQDoor Unit Initialization Complete\r\n");
}

TEST_F(EnvironmentTest, KitStartWithoutDebuggingWritesNoLog) {
  StartKit([] {});
  EXPECT_FALSE(dir.Exists("DEBUG01.ZQD"));
  EXPECT_THAT(console.text, Not(HasSubstr("Debugging Log enabled")));
}

}  // namespace
}  // namespace doorkit
