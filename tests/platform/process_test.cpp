/*
 * Checks how the program finds its own directory and its command interpreter, and what happens
 * around a run of that interpreter. The lookups depend on process-wide state: environment
 * variables, set here through ScopedEnv, and the path last given to RecordInvocation. The
 * interpreter is really started, as a small script that leaves its result in a file, with the
 * SetShellHandoff callbacks called before and after it.
 */
#include "platform/process.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

using testsupport::ScopedEnv;

TEST(ProgramDir, IsTheDirectoryOfTheProgramAsInvoked) {
  EXPECT_EQ(ProgramDirFromInvocation("/home/bbs/door/telver"), "/home/bbs/door/");
  EXPECT_EQ(ProgramDirFromInvocation("./telver"), "./");
  EXPECT_EQ(ProgramDirFromInvocation("door/telver"), "door/");
  // Found through PATH: the directory of the running binary.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
  EXPECT_EQ(ProgramDirFromInvocation("telver"), self);
  // An empty invocation has no slash either, so it takes the same way as a bare name.
  EXPECT_EQ(ProgramDirFromInvocation(""), self);
  RecordInvocation("/srv/node3/telver");
  EXPECT_EQ(ProgramDir(), "/srv/node3/");
}

// A host that runs the installed binary names the door directory instead of using a symlink.
TEST(ProgramDir, ZqDoorDirNamesTheDoorDirectory) {
  RecordInvocation("/usr/bin/telver");
  {
    // Given without a final slash, which ProgramDir adds, so that a file name can be appended
    // directly.
    const ScopedEnv doorDir("ZQ_DOORDIR", "/home/bbs/door");
    EXPECT_EQ(ProgramDir(), "/home/bbs/door/");
  }
  {
    const ScopedEnv doorDir("ZQ_DOORDIR", "../door/");
    EXPECT_EQ(ProgramDir(), "../door/");
  }
  // An empty value counts as unset, and the recorded invocation decides again.
  const ScopedEnv empty("ZQ_DOORDIR", "");
  EXPECT_EQ(ProgramDir(), "/usr/bin/");
}

TEST(CommandInterpreter, ComspecThenShellThenTheSystemShell) {
  const ScopedEnv comspec("COMSPEC", "/bin/dash");
  const ScopedEnv shell("SHELL", "/bin/bash");
  EXPECT_EQ(CommandInterpreter(), "/bin/dash");
  {
    const ScopedEnv noComspec("COMSPEC", std::nullopt);
    EXPECT_EQ(CommandInterpreter(), "/bin/bash");
    const ScopedEnv noShell("SHELL", "");
    EXPECT_EQ(CommandInterpreter(), "/bin/sh");
  }
  testsupport::TempDir dir;
  const ScopedEnv drive("ZQ_DRIVE_C", dir.Path());
  dir.Write("command.com", "");
  // The DOS path is looked up below the directory in ZQ_DRIVE_C, where COMMAND.COM finds the
  // lower-case command.com.
  const ScopedEnv dosComspec("COMSPEC", "C:\\COMMAND.COM");
  EXPECT_EQ(CommandInterpreter(), dir.File("command.com"));
}

class ShellTest : public ::testing::Test {
 protected:
  ShellTest() {
    // The script writes its argument count beside itself and exits with 3, a status that a plain
    // success or a failed start would not give.
    dir.Write("shell", "#!/bin/sh\necho \"ran $#\" > \"$(dirname \"$0\")/ran\"\nexit 3\n");
    ::chmod(dir.File("shell").c_str(), 0755);
  }
  // The handoff outlives a test, while its callbacks refer to that test's locals, so it is emptied
  // here.
  ~ShellTest() override { SetShellHandoff({}); }
  testsupport::TempDir dir;
};

TEST_F(ShellTest, RunsTheInterpreterWithoutArgumentsBetweenTheConsoleHandoffs) {
  const ScopedEnv comspec("COMSPEC", dir.File("shell"));
  std::vector<std::string> steps;
  SetShellHandoff({[&] { steps.push_back("leave"); }, [&] { steps.push_back("resume"); }});
  EXPECT_EQ(RunCommandInterpreter(), 3);
  EXPECT_EQ(dir.Read("ran"), "ran 0\n");
  EXPECT_EQ(steps, (std::vector<std::string>{"leave", "resume"}));
}

TEST_F(ShellTest, TheShellGetsTheConsoleTerminalsTypeWhenTheHandoffNamesOne) {
  dir.Write("shell", "#!/bin/sh\necho \"$TERM\" > \"$(dirname \"$0\")/ran\"\n");
  const ScopedEnv comspec("COMSPEC", dir.File("shell"));
  const ScopedEnv term("TERM", "vt100");
  // An empty type leaves the inherited TERM alone, so the second round prints vt100.
  for (const char* type : {"xterm-256color", ""}) {
    SetShellHandoff({nullptr, nullptr, -1, type});
    EXPECT_EQ(RunCommandInterpreter(), 0);
    EXPECT_EQ(dir.Read("ran"), std::string(*type ? type : "vt100") + "\n") << type;
  }
}

TEST_F(ShellTest, AMissingInterpreterIsReportedAndTheConsoleComesBack) {
  const ScopedEnv comspec("COMSPEC", dir.File("no-such-shell"));
  bool resumed = false;
  SetShellHandoff({nullptr, [&] { resumed = true; }});
  EXPECT_EQ(RunCommandInterpreter(), -1);
  EXPECT_TRUE(resumed);
}

}  // namespace
}  // namespace platform
