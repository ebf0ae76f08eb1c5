// Where the local screen and keys go: ZQ_CONSOLE naming a terminal of its own, or none.
#include "doorkit/terminal_setup.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "doorkit/devices.h"
#include "doorkit/session.h"
#include "platform/keyboard.h"
#include "platform/local_console.h"
#include "support/pseudo_terminal.h"
#include "support/scoped_env.h"

namespace doorkit {
namespace {

using testsupport::ScopedEnv;

// Every test starts from a reset session, and StopTerminal runs in the destructor so that a failed
// ASSERT, which leaves the body early, still stops the terminal. The locals of a test body are
// already gone at that point.
class TerminalSetupTest : public ::testing::Test {
 protected:
  TerminalSetupTest() { ResetSession(); }
  ~TerminalSetupTest() override { StopTerminal(); }
};

TEST_F(TerminalSetupTest, NoneMeansNoLocalScreenAndNoLocalKeysAndSaysSo) {
  const ScopedEnv console("ZQ_CONSOLE", "none");
  StartTerminal();
  EXPECT_EQ(KitDevices().keyboard, nullptr);
  EXPECT_EQ(ConsoleNote(), "No local screen or keys (ZQ_CONSOLE=none)");
  // The screen model is still kept.
  KitConsole().Write("kept");
  // Rows count from 1. Only the first four characters are compared, so the rest of the row may
  // hold anything.
  EXPECT_EQ(KitConsole().Screen().RowText(1).substr(0, 4), "kept");
}

TEST_F(TerminalSetupTest, ANamedTerminalGetsTheScreenAndGivesTheKeys) {
  testsupport::PseudoTerminal pane;
  pane.Resize(25, 80);
  // Both variables have to be in place before StartTerminal.
  const ScopedEnv console("ZQ_CONSOLE", pane.Name());
  const ScopedEnv term("TERM", "xterm");
  StartTerminal();
  EXPECT_EQ(ConsoleNote(), "");
  KitConsole().Write("on the pane");
  KitConsole().Present();
  EXPECT_NE(pane.ReceiveUntil("on the pane").find("on the pane"), std::string::npos);
  pane.Send("k");
  platform::Keyboard* keys = KitDevices().keyboard;
  ASSERT_NE(keys, nullptr);
  bool waiting = false;
  // Polls up to 100 times, reading the pane between tries, because the key takes a moment to cross
  // the pseudo-terminal. The assignment in the condition keeps the last answer for the assertion
  // below, so ReadKey is called only once a key is known to wait.
  for (int i = 0; i < 100 && !(waiting = keys->KeyWaiting()); ++i) pane.Received(10);
  ASSERT_TRUE(waiting);
  EXPECT_EQ(keys->ReadKey(), 'k');
}

TEST_F(TerminalSetupTest, ANamedTerminalOfATypeNotKnownHereIsLogged) {
  testsupport::PseudoTerminal pane;
  const ScopedEnv console("ZQ_CONSOLE", pane.Name());
  const ScopedEnv term("TERM", "no-such-terminal-type");
  StartTerminal();
  EXPECT_NE(LocalScreenProblem(), "");
  EXPECT_NE(KitDevices().keyboard, nullptr);  // its keys still count
}

TEST_F(TerminalSetupTest, ATerminalThatCannotBeOpenedIsLoggedAndLeavesNoScreenWhenStandardIoIsTheLine) {
  const ScopedEnv console("ZQ_CONSOLE", "/nonexistent/pane");
  const ScopedEnv com("ZQ_COM1", "fd:0");  // standard input is the caller's line
  StartTerminal();
  EXPECT_EQ(KitDevices().keyboard, nullptr);
  // The note carries the path as given and the system's text for the failed open.
  EXPECT_EQ(ConsoleNote(), "Local console /nonexistent/pane not usable: No such file or directory; no local screen or keys");
}

// In a child, standard error on the caller's line: what is written there after the call reaches
// the ZQ_CONSOLE terminal, never the line.
TEST(KeepStandardErrorOffTheLine, ItGoesToTheConsoleTerminal) {
  testsupport::PseudoTerminal line;
  testsupport::PseudoTerminal pane;
  const pid_t child = ::fork();
  // A negative result means fork failed. It is ruled out before the branch, so past the if only
  // the parent is running.
  ASSERT_GE(child, 0);
  if (child == 0) {
    // O_NOCTTY keeps the opened line from becoming the child's controlling terminal. The
    // descriptor's number goes into ZQ_COM1 as "fd:N", which is how the call below learns which
    // line to avoid.
    const int fd = ::open(line.Name().c_str(), O_RDWR | O_NOCTTY);
    ::dup2(fd, STDERR_FILENO);
    ::setenv("ZQ_COM1", ("fd:" + std::to_string(fd)).c_str(), 1);
    ::setenv("ZQ_CONSOLE", pane.Name().c_str(), 1);
    KeepStandardErrorOffTheLine();
    // 13 is the length of the text. The result is not checked here: a failed write shows up in the
    // parent as text missing from the pane.
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, "for the sysop", 13);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Zero means the child reached _exit(0); death by a signal would leave another value.
  EXPECT_EQ(status, 0);
  EXPECT_NE(pane.ReceiveUntil("for the sysop", 2000).find("for the sysop"), std::string::npos);
  // Looked at only after the child has ended and the pane was read, so a stray copy would already
  // have been written.
  EXPECT_EQ(line.Received(100), "");
}

}  // namespace
}  // namespace doorkit
