/*
 * Checks how environment variables become line settings and how those settings turn the board's
 * termios into the modes a line is run and left with. No serial port is opened: the modes are
 * built in memory, passed through OpenSettings or CloseSettings, and the resulting bits are
 * compared. The read-back test alters a copy of the requested modes to play the part of the
 * driver.
 */
#include "platform/line_settings.h"

#include <gtest/gtest.h>

#include "support/scoped_env.h"

namespace platform {
namespace {

using testsupport::ScopedEnv;

TEST(LineSettings, WithoutVariablesTheLineIsTakenAsTheBoardLeftIt) {
  // All four variables are taken out of the environment first, so values set in the shell that
  // runs the tests cannot hide the defaults.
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
  // The values "on" and "ON" are both used to show that the case of a switch does not matter.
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
  // The whole text has to be a listed speed: "9600 " fails for its trailing blank and "-9600" for
  // its sign, though 9600 itself is a termios speed.
  const Case cases[] = {
      {"2400", B2400}, {"38400", B38400}, {"57600", B57600}, {"921600", B921600},
      {"", std::nullopt}, {"14400", std::nullopt}, {"fast", std::nullopt}, {"9600 ", std::nullopt},
      {"-9600", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(SpeedFromText(c.text), c.speed) << '"' << c.text << '"';
}

TEST(LineSettings, TheLineRunsRawAndIsLeftWithHupclClearedUnlessItIsRestored) {
  termios board{};
  // The board's modes start opposite to what a raw line needs, so the checks below fail if
  // OpenSettings merely copies a flag.
  board.c_cflag = CS8 | HUPCL;
  board.c_lflag = ICANON | ECHO | ISIG;
  board.c_iflag = ICRNL | IXON;
  cfsetspeed(&board, B2400);

  LineSettings fast;
  fast.speed = B38400;
  const termios running = OpenSettings(board, fast);
  // HUPCL is in the mask but not in the expected value, so it must have been cleared. CSIZE is
  // there to compare the character size as a whole field.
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

// What a driver may change on its own (a pseudo-terminal forces 8 data bits without parity, a port
// without hardware flow control drops CRTSCTS) is no fault; a raw-mode or carrier flag it did not
// take, or a speed asked for and not set, is.
TEST(LineSettings, TheReadBackIsCheckedForWhatTheDoorAskedOnly) {
  termios board{};
  board.c_cflag = CS7 | PARENB | HUPCL;
  board.c_lflag = ICANON | ECHO;
  cfsetspeed(&board, B2400);
  LineSettings fast;
  fast.speed = B38400;
  struct Case {
    const char* what;
    LineSettings settings;
    void (*driver)(termios&);
    bool taken;
  };
  const Case cases[] = {
      {"taken as asked", fast, [](termios&) {}, true},
      {"data format forced", fast, [](termios& t) { t.c_cflag = (t.c_cflag & ~(CSIZE | PARENB)) | CS8; }, true},
      {"no hardware flow control", fast, [](termios& t) { t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS); }, true},
      {"CLOCAL dropped", fast, [](termios& t) { t.c_cflag &= ~static_cast<tcflag_t>(CLOCAL); }, false},
      {"HUPCL kept", fast, [](termios& t) { t.c_cflag |= HUPCL; }, false},
      {"still echoing", fast, [](termios& t) { t.c_lflag |= ECHO; }, false},
      {"speed not set", fast, [](termios& t) { cfsetspeed(&t, B2400); }, false},
      {"speed left as found", {}, [](termios& t) { cfsetspeed(&t, B9600); }, true},
  };
  for (const Case& c : cases) {
    const termios asked = OpenSettings(board, c.settings);
    // The copy starts equal to the request, so the driver's change is the only difference. In the
    // last case no speed was asked for, so 9600 in place of the board's 2400 is accepted.
    termios readBack = asked;
    c.driver(readBack);
    EXPECT_EQ(OpenSettingsTaken(asked, readBack, c.settings), c.taken) << c.what;
  }
}

}  // namespace
}  // namespace platform
