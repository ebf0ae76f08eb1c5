/*
 * Checks which keys the sysop's hot key table holds and what their routines do. Routines that end
 * the visit throw ProgramEnd, while the shell key comes back to the door whether or not the shell
 * could start.
 */
#include "door/hot_keys.h"

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/run_error.h"
#include "support/kit_fixture.h"
#include "support/scoped_env.h"

namespace door {
namespace {

using ::testing::HasSubstr;

class HotKeysTest : public testsupport::KitTest {
 protected:
  // Gives the exit code a key routine ended with, or -1 when it simply returned.
  static int EndCodeOf(void (*key)()) {
    try {
      key();
    } catch (const platform::ProgramEnd& end) {
      return end.code;
    }
    return -1;
  }
};

TEST_F(HotKeysTest, SixSlotsHoldTheExtendedKeysInOrderAndTheTableIsOn) {
  InstallHotKeys();
  using namespace platform::scan;
  const std::uint8_t scanCodes[] = {kAltH, kAltR, kAltC, kUp, kDown, kAltJ};
  for (int slot = 0; slot < 6; ++slot) {
    // An extended key is two characters, a zero and then the scan code; the braces build the
    // string with its leading zero intact.
    EXPECT_EQ(session.SysopKeys[slot].code, std::string({'\0', static_cast<char>(scanCodes[slot])})) << slot;
    EXPECT_TRUE(session.SysopKeys[slot].routine) << slot;
  }
  EXPECT_FALSE(session.SysopKeys[6].routine);
  EXPECT_TRUE(session.SysopKeysOn);
}

TEST_F(HotKeysTest, ReturnAndLocalHangUpEndWithZero) {
  EXPECT_EQ(EndCodeOf(ReturnToBbsKey), 0);
  EXPECT_THAT(console.text, HasSubstr(" Returning User To BBS! "));
  session.LocalMode = true;  // as while the door dials
  EXPECT_EQ(EndCodeOf(HangUpKey), 0);
}

TEST_F(HotKeysTest, ShellRunsTheCommandInterpreterAndComesBack) {
  // The script leaves a file beside itself, which proves that it really ran.
  dir.Write("shell", "#!/bin/sh\ntouch \"$(dirname \"$0\")/was-here\"\n");
  ::chmod(dir.File("shell").c_str(), 0755);
  const testsupport::ScopedEnv comspec("COMSPEC", dir.File("shell"));
  ShellKey();
  EXPECT_TRUE(dir.Exists("was-here"));
  const std::size_t wait = console.text.find("Please wait... SysOp Exiting to DOS ");
  const std::size_t type = console.text.find("Type \"EXIT\" to return to RemoteAccess Sandglass...\r\n");
  const std::size_t back = console.text.find(" Thank you for Waiting... ");
  // A text not found gives npos, the largest value, so this chain together with the last check
  // proves that all three were printed, in order.
  EXPECT_LT(wait, type);
  EXPECT_LT(type, back);
  EXPECT_NE(back, std::string::npos);
}

TEST_F(HotKeysTest, AShellThatCannotStartIsReported) {
  const testsupport::ScopedEnv comspec("COMSPEC", dir.File("missing-shell"));
  ShellKey();
  EXPECT_THAT(console.text, HasSubstr("Cannot run " + dir.File("missing-shell")));
  EXPECT_THAT(console.text, HasSubstr(" Thank you for Waiting... "));
}

}  // namespace
}  // namespace door
