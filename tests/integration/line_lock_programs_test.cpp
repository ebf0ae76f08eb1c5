// The door on a line that a real terminal program (Debian's cu and minicom) holds through a
// symbolic link to the modem's device: those programs lock the line under the name they were
// given, in the system's lock directory, in their own format.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "call_rig.h"
#include "child_program.h"
#include "support/pseudo_terminal.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using testsupport::CallRig;
using testsupport::ChildProgram;
using testsupport::FirstCallSteps;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;
using ::testing::Not;

constexpr const char* kSystemLockDir = "/var/lock";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The pid in a text lock, once the program has written it; 0 when none came in time.
int AwaitLockPid(const std::string& lockFile, testsupport::PseudoTerminal& programScreen) {
  for (auto deadline = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < deadline;) {
    const std::string text = ReadAll(lockFile);
    if (!text.empty() && text.back() == '\n') return std::atoi(text.c_str());
    programScreen.Received(0);  // the program's screen must not fill its terminal
    std::this_thread::sleep_for(20ms);
  }
  return 0;
}

TEST(LineLockPrograms, ALineThatCuOrMinicomHoldsThroughALinkIsNotDialledOn) {
  struct Case {
    const char* program;
    std::vector<std::string> args;  // the link's path follows
  };
  const Case cases[] = {
      {"cu", {"-s", "2400", "-l"}},
      {"minicom", {"-D"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const std::string path = std::string("/usr/bin/") + c.program;
    if (::access(path.c_str(), X_OK) != 0 || ::access(kSystemLockDir, W_OK) != 0) {
      if (std::getenv("CI") != nullptr) ADD_FAILURE() << path << " or a writable " << kSystemLockDir << " missing";
      continue;
    }
    // The board names the line through a link of its own, in a folder cu (which runs as uucp) can
    // reach; the name is this run's, so no other lock in the system's directory is touched.
    testsupport::TempDir links;
    std::filesystem::permissions(links.Path(), std::filesystem::perms::all);
    const std::string name = "ttyEVAL" + std::to_string(::getpid());
    const std::string link = links.File(name);
    const std::string lockFile = std::string(kSystemLockDir) + "/LCK.." + name;
    testsupport::PseudoTerminal programScreen;
    std::optional<ChildProgram> holder;
    int holderPid = 0;
    pid_t holderGroup = -1;

    CallRig rig;
    rig.AddDoorEnvironment(std::string("ZQ_LOCK_DIR=") + kSystemLockDir);
    rig.BeforeDoor([&](const std::string& bbsPty) {
      std::filesystem::create_symlink(bbsPty, link);
      ::chmod(bbsPty.c_str(), 0666);
      std::vector<std::string> argv = {path};
      argv.insert(argv.end(), c.args.begin(), c.args.end());
      argv.push_back(link);
      ChildProgram::Options options{links.Path(), {"PATH=/usr/bin:/bin", "TERM=xterm", "HOME=" + links.Path()}, ""};
      options.terminal = programScreen.Name();
      holder.emplace(argv, options);
      holderPid = AwaitLockPid(lockFile, programScreen);
      // Stopped, the program (cu reads the line in a process of its own) still holds the line and
      // its lock, but reads none of the door's bytes.
      holderGroup = holderPid > 0 ? ::getpgid(holderPid) : -1;
      if (holderGroup > 0) ::kill(-holderGroup, SIGSTOP);
      return link;
    });
    const auto call = rig.Run(FirstCallSteps() + "sleep 1\n");
    ASSERT_NE(holderPid, 0) << c.program << " wrote no lock " << lockFile;

    EXPECT_EQ(call.doorExit, 17) << call.localScreen;
    EXPECT_THAT(rig.ActivityLog(),
                IsSupersetOf({"Line " + link + " in use by process " + std::to_string(holderPid) + " - not dialled",
                              "Lock file: " + lockFile, std::string("Modem Problem!")}));
    EXPECT_THAT(call.transcript, Not(HasSubstr("bbs command AT")));  // the modem was left alone
    EXPECT_TRUE(std::filesystem::exists(lockFile));                  // the door removes no lock

    if (holderGroup > 0) {
      ::kill(-holderGroup, SIGCONT);
      ::kill(-holderGroup, SIGTERM);
    }
    holder->WaitForExit(5s);
    holder.reset();
    // What the stopped program could not clear away is the test's own leftover.
    if (std::atoi(ReadAll(lockFile).c_str()) == holderPid) std::filesystem::remove(lockFile);
  }
}

}  // namespace
