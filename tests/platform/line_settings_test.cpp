#include "platform/line_settings.h"

#include <gtest/gtest.h>

#include "support/scoped_env.h"

namespace platform {
namespace {

using testsupport::ScopedEnv;

TEST(LineSettings, WithoutVariablesTheLineIsTakenAsTheBoardLeftIt) {
  ScopedEnv dcd("ZQ_IGNORE_DCD", std::nullopt);
  ScopedEnv speed("ZQ_DTE_SPEED", std::nullopt);
  ScopedEnv hupcl("ZQ_RESTORE_HUPCL", std::nullopt);
  ScopedEnv lockDir("ZQ_LOCK_DIR", std::nullopt);
  const LineSettings settings = LineSettingsFromEnvironment();
  EXPECT_FALSE(settings.ignoreCarrier);
  EXPECT_FALSE(settings.speed);
  EXPECT_FALSE(settings.restoreHupcl);
  EXPECT_EQ(settings.lockDir, "/var/lock");
}

TEST(LineSettings, EachVariableSetsItsSwitch) {
  ScopedEnv dcd("ZQ_IGNORE_DCD", "on");
  ScopedEnv speed("ZQ_DTE_SPEED", "115200");
  ScopedEnv hupcl("ZQ_RESTORE_HUPCL", "ON");
  ScopedEnv lockDir("ZQ_LOCK_DIR", "/run/lock");
  const LineSettings settings = LineSettingsFromEnvironment();
  EXPECT_TRUE(settings.ignoreCarrier);
  EXPECT_EQ(settings.speed, B115200);
  EXPECT_TRUE(settings.restoreHupcl);
  EXPECT_EQ(settings.lockDir, "/run/lock");
}

TEST(LineSettings, OnlyStandardSpeedsAreSpeeds) {
  struct Case {
    const char* text;
    std::optional<speed_t> speed;
  };
  const Case cases[] = {
      {"2400", B2400}, {"38400", B38400}, {"57600", B57600}, {"921600", B921600},
      {"", std::nullopt}, {"14400", std::nullopt}, {"fast", std::nullopt}, {"9600 ", std::nullopt},
      {"-9600", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(SpeedFromText(c.text), c.speed) << '"' << c.text << '"';
}

TEST(LineSettings, TheLineRunsRawAndIsLeftWithHupclClearedUnlessItIsRestored) {
  termios board{};
  board.c_cflag = CS8 | HUPCL;
  board.c_lflag = ICANON | ECHO | ISIG;
  board.c_iflag = ICRNL | IXON;
  cfsetspeed(&board, B2400);

  LineSettings fast;
  fast.speed = B38400;
  const termios running = OpenSettings(board, fast);
  EXPECT_EQ(running.c_cflag & (CLOCAL | CREAD | HUPCL | CSIZE), static_cast<tcflag_t>(CLOCAL | CREAD | CS8));
  EXPECT_EQ(running.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(running.c_iflag & (ICRNL | IXON), 0u);
  EXPECT_EQ(cfgetospeed(&running), B38400);
  const termios unchanged = OpenSettings(board, {});
  EXPECT_EQ(cfgetospeed(&unchanged), B2400);  // no speed given: the board's stays

  EXPECT_FALSE(CloseSettings(board, {}).c_cflag & HUPCL);
  LineSettings restoring;
  restoring.restoreHupcl = true;
  const termios restored = CloseSettings(board, restoring);
  EXPECT_EQ(restored.c_cflag, board.c_cflag);
  EXPECT_EQ(restored.c_lflag, board.c_lflag);
}

}  // namespace
}  // namespace platform
