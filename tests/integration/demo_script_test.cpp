// scripts/demo as a new user runs it, on the programs of this build: the scripted caller ends
// verified, and the demo shows it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

using ::testing::HasSubstr;

// The demo's output; a failed run fails the test.
std::string RunDemo(const std::string& options) {
  const std::string command =
      "timeout 120 " SOURCE_ROOT "/scripts/demo " + options + " --prebuilt " BUILD_ROOT " </dev/null 2>&1";
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = ::pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  const std::size_t exitCode = out.find("Exit code of telver");
  EXPECT_NE(exitCode, std::string::npos) << out;
  if (exitCode != std::string::npos) {
    EXPECT_EQ(out.substr(out.find('\n', exitCode) + 1, 5), "   0\n") << out;
  }
  return out;
}

TEST(DemoScript, TheScriptedCallerEndsVerified) {
  const std::string out = RunDemo("");
  EXPECT_THAT(out, HasSubstr("Please enter your "));  // what the caller saw
  EXPECT_THAT(out, HasSubstr("Returning you to VELMORA BBS"));  // the sysop's last screen
  EXPECT_THAT(out, HasSubstr("TELVER Node 01 Jane Caller logged back on"));
  EXPECT_THAT(out, HasSubstr("   before:\n   security level 10, flags A:-------- B:-------- C:-------- D:--------"));
  EXPECT_THAT(out, HasSubstr("   after:\n   security level 100, flags A:X------- B:X------- C:-------- D:--------"));
}

TEST(DemoScript, AsADoorSysHostStartsItTheUpgradeLandsInDoorSys) {
  const std::string out = RunDemo("--door-sys");
  EXPECT_THAT(out, HasSubstr("TELVER Node 01 Jane Caller logged back on"));
  EXPECT_THAT(out, HasSubstr("Returning you to BBS"));  // the sysop's screen, on ZQ_CONSOLE
  const std::size_t after = out.find("   after:\n");
  ASSERT_NE(after, std::string::npos) << out;
  EXPECT_THAT(out.substr(after), HasSubstr("   15: 100\n"));
  EXPECT_THAT(out, HasSubstr("every other line, line ends included, as the host wrote it"));
}

}  // namespace
