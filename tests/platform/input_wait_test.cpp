#include "platform/input_wait.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/fake_port.h"
#include "platform/keyboard.h"
#include "platform/terminal_keyboard.h"
#include "platform/tty_port.h"
#include "support/pseudo_terminal.h"

namespace platform {
namespace {

TEST(InputWaitTest, WithOnlyFakesTheClockIsAdvancedByTheWholeWait) {
  FakeClock clock;
  FakeKeyboard keyboard;
  FakePort line(clock);
  WaitForInput(clock, &keyboard, &line, 700);
  EXPECT_EQ(clock.SteadyMs(), 700);
}

TEST(InputWaitTest, ALineWhoseOtherSideHasGoneIsNotWaitedOn) {
  RealClock clock;
  testsupport::PseudoTerminal modem;
  TtyPort line(clock);
  ASSERT_TRUE(line.Open(modem.Name()));
  modem.Close();
  // The hung-up line is readable for good; the wait still lasts its time instead of spinning.
  const std::int64_t start = clock.SteadyMs();
  WaitForInput(clock, nullptr, &line, 300);
  EXPECT_GE(clock.SteadyMs() - start, 250);
}

TEST(InputWaitTest, TypedKeysEndTheWaitAndALoneEscIsReleasedAfterItsDelay) {
  RealClock clock;
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  TerminalKeyboard keyboard(clock, pipeFds[0]);
  ASSERT_EQ(::write(pipeFds[1], "\x1b", 1), 1);
  WaitForInput(clock, &keyboard, nullptr, 10'000);
  EXPECT_FALSE(keyboard.KeyWaiting());  // held: it may be the start of a key sequence
  WaitForInput(clock, &keyboard, nullptr, 10'000);
  ASSERT_TRUE(keyboard.KeyWaiting());
  EXPECT_EQ(keyboard.ReadKey(), 0x1b);
  ::close(pipeFds[1]);
  WaitForInput(clock, &keyboard, nullptr, 10'000);
  EXPECT_FALSE(keyboard.KeyWaiting());
  EXPECT_EQ(keyboard.PollFd(), -1);  // the end of the keys: nothing more to wait on
  ::close(pipeFds[0]);
}

}  // namespace
}  // namespace platform
