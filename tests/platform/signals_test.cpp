/*
 * Raises real signals in the test process and checks what is remembered of them. An ending signal
 * is handed out once as an exit code, a resize is a flag of its own, and both make a wake
 * descriptor readable. This state belongs to the whole process, so the fixture takes out a pending
 * end before each case.
 */
#include "platform/signals.h"

#include <poll.h>
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>

namespace platform {
namespace {

class SignalsTest : public ::testing::Test {
 protected:
  SignalsTest() {
    InstallSignalHandlers();
    PendingSignalExit();  // nothing left from an earlier case
  }
};

bool WakeFdReadable() {
  // A time-out of 0 asks for the present state without waiting.
  pollfd wake{SignalWakeFd(), POLLIN, 0};
  return ::poll(&wake, 1, 0) == 1;
}

TEST_F(SignalsTest, EachSignalAsksForItsExitCodeOnce) {
  struct Case {
    int signo;
    int code;
  };
  for (const Case c : {Case{SIGINT, 255}, Case{SIGHUP, 1}, Case{SIGTERM, 255}}) {
    SCOPED_TRACE(c.signo);
    EXPECT_FALSE(PendingSignalExit());
    ::raise(c.signo);
    EXPECT_TRUE(WakeFdReadable());
    const std::optional<SignalEnd> end = PendingSignalExit();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->exitCode, c.code);
    EXPECT_EQ(end->terminated, c.signo == SIGTERM);
    EXPECT_FALSE(PendingSignalExit());
    EXPECT_FALSE(WakeFdReadable());
  }
}

TEST_F(SignalsTest, AResizeWakesOnceAndEndsNothing) {
  // The fixture drains ending signals only, so an old resize is dropped here.
  TakeTerminalResize();
  ::raise(SIGWINCH);
  EXPECT_TRUE(WakeFdReadable());
  EXPECT_FALSE(EndingSignalPending());
  SettleWake();
  EXPECT_FALSE(WakeFdReadable()) << "the next wait sleeps again";
  EXPECT_TRUE(TakeTerminalResize());
  EXPECT_FALSE(TakeTerminalResize());
  EXPECT_FALSE(PendingSignalExit());

  ::raise(SIGWINCH);
  ::raise(SIGINT);
  SettleWake();
  EXPECT_TRUE(WakeFdReadable()) << "an ending signal keeps the waits awake until it is handed out";
  EXPECT_TRUE(EndingSignalPending());
  EXPECT_EQ(PendingSignalExit()->exitCode, 255);
  EXPECT_TRUE(TakeTerminalResize());
}

TEST_F(SignalsTest, TheFirstSignalDecides) {
  ::raise(SIGHUP);
  ::raise(SIGINT);
  EXPECT_EQ(PendingSignalExit()->exitCode, 1);
}

TEST_F(SignalsTest, APendingSignalCutsAWaitShort) {
  ::raise(SIGTERM);
  const auto start = std::chrono::steady_clock::now();
  // False means cut short; the 30-second bound leaves a slow machine room yet stays well below the
  // 60 seconds asked for.
  EXPECT_FALSE(SleepUnlessSignalled(60000));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_EQ(PendingSignalExit()->exitCode, 255);
  EXPECT_TRUE(SleepUnlessSignalled(1));
}

TEST_F(SignalsTest, AWriteToAClosedPipeIsAnErrorNotTheEnd) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  // With no reader left the write raises SIGPIPE, whose default action would end the test process
  // before the result could be checked.
  EXPECT_EQ(::write(fds[1], "x", 1), -1);
  EXPECT_EQ(errno, EPIPE);
  ::close(fds[1]);
}

}  // namespace
}  // namespace platform
