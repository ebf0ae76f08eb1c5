// A new sysop's first contact with the installed programs: --help and --version answered before
// anything else, and an installed door started where it may not write, with and without
// ZQ_DOORDIR.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "child_program.h"
#include "support/temp_dir.h"

namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

struct ProgramRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// The user a test may run a program as when the tests run as root, which may write anywhere.
constexpr uid_t kNobody = 65534;

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs program in dir with standard input from /dev/null, no terminal and only the given
// environment; as an unprivileged user when the test is root, so that file modes count.
ProgramRun Start(const testsupport::TempDir& scratch, const std::string& dir, const std::vector<std::string>& argv,
          std::vector<std::string> env) {
  const std::string outFile = scratch.File("stdout");
  const std::string errFile = scratch.File("stderr");
  const pid_t child = ::fork();
  if (child == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || ::chdir(dir.c_str()) != 0) ::_exit(120);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    ::setsid();  // no controlling terminal
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(122);
    env.push_back("PATH=/usr/bin:/bin");
    const std::vector<char*> args = testsupport::ExecPointers(argv);
    ::execve(args[0], args.data(), testsupport::ExecPointers(env).data());
    ::_exit(121);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadWhole(outFile), ReadWhole(errFile)};
}

// A directory every user may enter and, when writable is set, write in.
std::string MakeDir(const testsupport::TempDir& scratch, const std::string& name, bool writable) {
  const std::string dir = scratch.File(name + "/");
  std::filesystem::create_directories(dir);
  ::chmod(scratch.Path().c_str(), 0755);
  ::chmod(dir.c_str(), writable ? 0777 : 0555);
  return dir;
}

// A directory like /usr/bin, holding the door and writable by nobody but root.
std::string InstalledBinDir(const testsupport::TempDir& scratch) {
  const std::string bin = MakeDir(scratch, "bin", true);
  std::filesystem::create_symlink(TELVER_BINARY, bin + "telver");
  return MakeDir(scratch, "bin", false);
}

struct InfoCase {
  const char* name;
  const char* binary;
  const char* program;
  const char* argument;
  const char* expected;  // the start of standard output
};

class InfoSwitches : public ::testing::TestWithParam<InfoCase> {};

// The door is started through a symlink in an empty, writable directory with debugging on, as in
// a door directory: had it started, its logs would be there.
TEST_P(InfoSwitches, AnswerOnStandardOutputAndTouchNoFile) {
  const InfoCase& c = GetParam();
  testsupport::TempDir scratch;
  const std::string dir = MakeDir(scratch, "door", true);
  const std::string link = dir + c.program;
  std::filesystem::create_symlink(c.binary, link);
  const ProgramRun run = Start(scratch, dir, {link, "/N3", c.argument}, {"ZQ_DEBUG=ON"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.out.starts_with(c.expected)) << run.out;
  EXPECT_TRUE(run.out.ends_with("\n"));
  EXPECT_THAT(run.err, IsEmpty());
  EXPECT_EQ(Entries(dir), std::vector<std::string>{c.program});
}

INSTANTIATE_TEST_SUITE_P(
    BothPrograms, InfoSwitches,
    ::testing::Values(InfoCase{"TelverHelp", TELVER_BINARY, "telver", "--help", "Usage: telver [/N<node>]"},
                      InfoCase{"TelverShortHelp", TELVER_BINARY, "telver", "-h", "Usage: telver [/N<node>]"},
                      InfoCase{"TelverVersion", TELVER_BINARY, "telver", "--version", "telver " ZQ_VERSION "\n"},
                      InfoCase{"TelsetupHelp", TELSETUP_BINARY, "telsetup", "--help", "Usage: telsetup\n"},
                      InfoCase{"TelsetupShortHelp", TELSETUP_BINARY, "telsetup", "-h", "Usage: telsetup\n"},
                      InfoCase{"TelsetupVersion", TELSETUP_BINARY, "telsetup", "--version",
                               "telsetup " ZQ_VERSION "\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The usage text names every exit code of the door, one line each.
TEST(TelverUsage, ListsTheExitCodes) {
  testsupport::TempDir scratch;
  const ProgramRun run = Start(scratch, MakeDir(scratch, "any", true), {TELVER_BINARY, "--help"}, {});
  for (const char* code : {"  0 ", "  1 ", "  5 ", "  10 ", "  11 ", "  15 ", "  17 ", "  255 "})
    EXPECT_THAT(run.out, HasSubstr("\n" + std::string(code))) << code;
}

// An installed binary started without its door directory (a read-only directory stands for
// /usr/bin) ends with code 11 and says why; neither it nor the node directory gets a file.
TEST(UnwritableProgramDir, EndsWithElevenAndWritesNothing) {
  testsupport::TempDir scratch;
  const std::string bin = InstalledBinDir(scratch);
  const std::string node = MakeDir(scratch, "node", true);
  const ProgramRun run = Start(scratch, node, {bin + "telver", "/N1"}, {"ZQ_DEBUG=ON"});
  EXPECT_EQ(run.exitCode, 11);
  EXPECT_THAT(run.err, HasSubstr("TELVER cannot write in its program directory " + bin));
  EXPECT_THAT(run.err, HasSubstr("ZQ_DOORDIR"));
  EXPECT_THAT(run.out, IsEmpty());
  EXPECT_EQ(Entries(bin), std::vector<std::string>{"telver"});
  EXPECT_THAT(Entries(node), IsEmpty());
}

// ZQ_DOORDIR names the door directory instead: the door runs (and, without drop files, ends with
// code 5), its error log in the named directory.
TEST(UnwritableProgramDir, ZqDoorDirNamesTheDoorDirectory) {
  testsupport::TempDir scratch;
  const std::string bin = InstalledBinDir(scratch);
  const std::string door = MakeDir(scratch, "door", true);
  const std::string node = MakeDir(scratch, "node", true);
  const ProgramRun run = Start(scratch, node, {bin + "telver"}, {"ZQ_DOORDIR=" + door});
  EXPECT_EQ(run.exitCode, 5);
  EXPECT_EQ(Entries(door), std::vector<std::string>{"TELVER01.ERR"});
  EXPECT_EQ(Entries(bin), std::vector<std::string>{"telver"});
}

// A door directory that does not exist is no place for the logs either.
TEST(UnwritableProgramDir, MissingDoorDirectoryIsNamedWithTheReason) {
  testsupport::TempDir scratch;
  const std::string node = MakeDir(scratch, "node", true);
  const ProgramRun run = Start(scratch, node, {TELVER_BINARY}, {"ZQ_DOORDIR=" + scratch.File("nowhere")});
  EXPECT_EQ(run.exitCode, 11);
  EXPECT_THAT(run.err, HasSubstr(scratch.File("nowhere/") + " (No such file or directory)"));
  EXPECT_THAT(Entries(node), IsEmpty());
}

}  // namespace
