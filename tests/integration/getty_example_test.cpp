// The README's worked example of a board started by agetty, run as the sysop would set it up: the
// door command exactly as the README gives it, agetty started with the unit's arguments on the
// modem's line, and the board's directories where the example lays them out (/home/bbs, made
// for the test in a mount namespace of its own, so the machine's /home is never touched).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "call_rig.h"
#include "support/hudson_reader.h"

namespace testsupport {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteExecutable(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  std::filesystem::permissions(path, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                         std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                         std::filesystem::perms::others_exec);
}

// The text between `opening` and the first `closing` after it in the README, or nothing.
std::string ReadmeBetween(const std::string& opening, const std::string& closing) {
  const std::string readme = ReadAll(SOURCE_ROOT "/README.md");
  const std::size_t start = readme.find(opening);
  if (start == std::string::npos) return "";
  const std::size_t from = start + opening.size();
  const std::size_t end = readme.find(closing, from);
  return end == std::string::npos ? "" : readme.substr(from, end - from);
}

// The words of the unit's ExecStart line after its "-" (systemd's "failure is fine" mark), with
// "{line}" for systemd's %I.
std::vector<std::string> AgettyArguments() {
  std::istringstream words(ReadmeBetween("ExecStart=-", "\n"));
  std::vector<std::string> args;
  for (std::string word; words >> word;) args.push_back(word == "%I" ? "{line}" : word);
  return args;
}

// Run as root in a mount namespace of its own: a fresh /home holding the example's /home/bbs,
// whose folders are the rig's board, and the login records kept from the machine's; then exec.
constexpr const char* kExampleDirectories =
    "set -e\n"
    "board=$1; shift\n"
    "mount -t tmpfs tmpfs /home\n"
    "for pair in telver:door node1:node1 ra:ra bin:bin; do\n"
    "  mkdir -p /home/bbs/${pair%%:*}\n"
    "  mount --bind \"$board/${pair#*:}\" /home/bbs/${pair%%:*}\n"
    "done\n"
    "for records in /run/utmp /var/log/wtmp; do\n"
    "  if [ -f $records ]; then : >\"$board/records\"; mount --bind \"$board/records\" $records; fi\n"
    "done\n"
    "exec \"$@\"\n";

// The board's own program: it starts the door command in the node directory, as the example's
// board does after writing the drop files (here already in place).
constexpr const char* kBoardProgram =
    "#!/bin/sh\n"
    "cd /home/bbs/node1 && exec /home/bbs/bin/telver-door\n";

// Jane Caller's voice number, 313-555-1234, given to Sam Other too (the third record of the
// sample's RemoteAccess 2.00 USERS.BBS: the voice phone at 403, a counted string).
void GiveSamJanesNumber(const std::string& usersFile) {
  constexpr std::size_t kRecordSize = 1016;
  constexpr std::size_t kVoicePhone = 403;
  std::string bytes = ReadAll(usersFile);
  const std::string number = "313-555-1234";
  bytes[2 * kRecordSize + kVoicePhone] = static_cast<char>(number.size());
  bytes.replace(2 * kRecordSize + kVoicePhone + 1, number.size(), number);
  std::ofstream(usersFile, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(GettyExample, TheReadmesDoorCommandUnderAgettyFindsADuplicateNumberAndPostsTheNotice) {
  if (::geteuid() != 0) GTEST_SKIP() << "agetty takes the line as root only, and the example's /home/bbs needs a mount";
  const std::string doorCommand = ReadmeBetween("cat >/home/bbs/bin/telver-door <<'SCRIPT'\n", "SCRIPT\n");
  ASSERT_THAT(doorCommand, HasSubstr("exec /home/bbs/telver/telver /N1")) << "the README's getty example changed";
  const std::vector<std::string> agetty = AgettyArguments();
  ASSERT_FALSE(agetty.empty()) << "the README's getty example has no ExecStart line";

  CallRig rig;
  std::filesystem::create_directory(rig.BoardDir() + "bin");
  WriteExecutable(rig.BoardDir() + "bin/telver-door", doorCommand);
  WriteExecutable(rig.BoardDir() + "bin/board", kBoardProgram);
  // The sysop's part of the set-up: the users path of the example's layout, the USERS.BBS check,
  // and the notice of a callback refused.
  rig.EditConfig([](config::CallbackConfig& cfg) {
    cfg.UsersBbsPath = "/home/bbs/ra/";
    cfg.CheckDuplicates = true;
    cfg.DupCheckUsersBbs = true;
  });
  std::ofstream(rig.DoorDir() + "NOTUSED.MSG", std::ios::binary) << "Callback not done\r\nThe caller was not called back.\r\n";
  GiveSamJanesNumber(rig.BoardDir() + "ra/USERS.BBS");

  DoorStart start;
  start.board = {"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c", kExampleDirectories,
                 "sh", rig.BoardDir()};
  start.board.insert(start.board.end(), agetty.begin(), agetty.end());
  rig.StartDoorWith(start);
  const CallResult call = rig.Run(
      "timeout 20\n"
      "expect Press any key to continue\nsend x\n"
      "expect > :\nsend 1\n"
      "expect is listed as someone elses phone number!\n"
      "expect Press any key to continue\nsend x\n");
  EXPECT_EQ(call.doorExit, 0) << call.localScreen << call.callerSaw;
  EXPECT_EQ(call.callerExit, 0) << call.callerErrors << call.callerSaw;
  EXPECT_THAT(rig.ActivityLog(), Contains("313-555-1234 Same # as Sam Other"));
  EXPECT_THAT(rig.ActivityLog(), Contains(HasSubstr("NOTUSED.MSG Posted To ")));
  const HudsonBase base = ReadHudsonBase(rig.BoardDir() + "ra/");
  EXPECT_TRUE(base.problems.empty());
  ASSERT_EQ(base.messages.size(), 1u);
  EXPECT_EQ(base.messages[0].subject, "Callback not done");
  EXPECT_THAT(base.messages[0].text, HasSubstr("Duplicate Number Found In USERS.BBS - Same As Sam Other"));
}

}  // namespace
}  // namespace testsupport
