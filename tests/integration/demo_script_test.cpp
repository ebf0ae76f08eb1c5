// scripts/demo as a new user runs it, on the programs of this build: the scripted caller ends
// verified, and the demo shows it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

using ::testing::HasSubstr;

TEST(DemoScript, TheScriptedCallerEndsVerified) {
  const std::string command = "timeout 120 " SOURCE_ROOT "/scripts/demo --prebuilt " BUILD_ROOT " </dev/null 2>&1";
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = ::pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status)) << out;
  EXPECT_EQ(WEXITSTATUS(status), 0) << out;

  const std::size_t exitCode = out.find("Exit code of telver");
  ASSERT_NE(exitCode, std::string::npos) << out;
  EXPECT_EQ(out.substr(out.find('\n', exitCode) + 1, 5), "   0\n") << out;
  EXPECT_THAT(out, HasSubstr("Please enter your "));  // what the caller saw
  EXPECT_THAT(out, HasSubstr("Returning you to VELMORA BBS"));  // the sysop's last screen
  EXPECT_THAT(out, HasSubstr("TELVER Node 01 Jane Caller logged back on"));
  EXPECT_THAT(out, HasSubstr("   before:\n   security level 10, flags A:-------- B:-------- C:-------- D:--------"));
  EXPECT_THAT(out, HasSubstr("   after:\n   security level 100, flags A:X------- B:X------- C:-------- D:--------"));
}

}  // namespace
