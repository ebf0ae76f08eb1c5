// A character device told as a terminal or not by the kernel's list of terminal drivers, without
// opening it.
#include "platform/line_probe.h"

#include <sys/sysmacros.h>

#include <gtest/gtest.h>

namespace {

using platform::TerminalDriver;

constexpr const char* kDrivers =
    "/dev/tty             /dev/tty        5       0 system:/dev/tty\n"
    "/dev/ptmx            /dev/ptmx       5       2 system\n"
    "serial               /dev/ttyS       4 64-111 serial\n"
    "pty_slave            /dev/pts      136 0-1048575 pty:slave\n";

TEST(LineProbe, TheDriverListTellsTerminalsFromOtherDevices) {
  struct Case {
    unsigned major, minor;
    TerminalDriver expected;
  };
  const Case cases[] = {
      {4, 64, TerminalDriver::kTerminal},       // /dev/ttyS0
      {4, 111, TerminalDriver::kTerminal},      // the range's last
      {136, 7, TerminalDriver::kTerminal},      // /dev/pts/7
      {5, 0, TerminalDriver::kTerminal},        // a single minor
      {1, 3, TerminalDriver::kNotATerminal},    // /dev/null
      {4, 112, TerminalDriver::kNotATerminal},  // past the range
      {5, 1, TerminalDriver::kNotATerminal},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::TerminalDriverIn(kDrivers, makedev(c.major, c.minor)), c.expected) << c.major << ":" << c.minor;
  EXPECT_EQ(platform::TerminalDriverIn("", makedev(4, 64)), TerminalDriver::kUnknown);
}

}  // namespace
