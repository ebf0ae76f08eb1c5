// Where the local screen and keys go: ZQ_CONSOLE naming a terminal of its own, or none.
#include "doorkit/terminal_setup.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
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

// Each test begins with a reset session and ends with StopTerminal, so one test's console never
// reaches the next. A test sets its environment before StartTerminal. Its panes and ScopedEnv
// locals are destroyed before the fixture's destructor stops the terminal.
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
  EXPECT_EQ(KitConsole().Screen().RowText(1).substr(0, 4), "kept");
}

TEST_F(TerminalSetupTest, ANamedTerminalGetsTheScreenAndGivesTheKeys) {
  testsupport::PseudoTerminal pane;
  pane.Resize(25, 80);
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
  // A byte sent to the pane may take a moment to show up as a key, so the loop polls up to 100
  // times. If none comes, waiting stays false and the assertion ends the test before ReadKey.
  for (int i = 0; i < 100 && !(waiting = keys->KeyWaiting()); ++i) pane.Received(10);
  ASSERT_TRUE(waiting);
  EXPECT_EQ(keys->ReadKey(), 'k');
}

TEST_F(TerminalSetupTest, ALocalKeyCp437LacksIsDroppedWithABeepOnTheLocalScreen) {
  testsupport::PseudoTerminal pane;
  pane.Resize(25, 80);
  const ScopedEnv console("ZQ_CONSOLE", pane.Name());
  const ScopedEnv term("ZQ_CONSOLE_TERM", "dumb");  // plain text: the beep arrives as BEL
  // LC_ALL overrides LC_CTYPE, which overrides LANG, so both must be unset for the UTF-8 in LANG
  // to decide how the key bytes are read.
  const ScopedEnv all("LC_ALL", std::nullopt);
  const ScopedEnv type("LC_CTYPE", std::nullopt);
  const ScopedEnv lang("LANG", "C.UTF-8");
  StartTerminal();
  // The first three bytes are U+20AC, which CP437 lacks; the last three are U+2554, which CP437
  // has as 0xC9.
  pane.Send("\xE2\x82\xAC\xE2\x95\x94");  // "€", then "╔"
  platform::Keyboard* keys = KitDevices().keyboard;
  ASSERT_NE(keys, nullptr);
  bool waiting = false;
  for (int i = 0; i < 100 && !(waiting = keys->KeyWaiting()); ++i) pane.Received(10);
  ASSERT_TRUE(waiting);
  EXPECT_EQ(keys->ReadKey(), 0xC9) << "the next key is the one after it";
  // Equality rather than a find: nothing else may reach the pane ahead of the BEL.
  EXPECT_EQ(pane.ReceiveUntil("\a"), "\a");
}

TEST_F(TerminalSetupTest, ANamedTerminalOfATypeNotKnownHereIsLogged) {
  testsupport::PseudoTerminal pane;
  const ScopedEnv console("ZQ_CONSOLE", pane.Name());
  const ScopedEnv term("TERM", "no-such-terminal-type");
  StartTerminal();
  EXPECT_NE(LocalScreenProblem(), "");
  EXPECT_NE(KitDevices().keyboard, nullptr);  // its keys still count
}

// The ZQ_CONSOLE terminal is drawn as the type ZQ_CONSOLE_TERM names; without it as TERM's.
TEST_F(TerminalSetupTest, TheConsoleTerminalsTypeComesFromItsOwnSettingBeforeTerm) {
  // A consoleTerm of nullopt leaves ZQ_CONSOLE_TERM unset and "" sets it empty; both fall back to
  // TERM. An unknown name does not fall back, even when TERM is good, and the problem text names
  // the variable it came from.
  struct Case {
    const char* term;
    std::optional<std::string> consoleTerm;
    bool colour;
    const char* problem;
  };
  const Case cases[] = {
      {"vt100", "xterm-256color", true, ""},  // the caller's type under a getty, the sysop's pane
      {"xterm-256color", "vt100", false, ""},
      {"xterm-256color", std::nullopt, true, ""},
      {"xterm-256color", "", true, ""},
      {"vt100", std::nullopt, false, ""},
      {"xterm", "no-such-type", false, "the terminal type \"no-such-type\" (ZQ_CONSOLE_TERM) is unknown"},
      {"no-such-type", std::nullopt, false, "the terminal type \"no-such-type\" (TERM) is unknown"},
  };
  for (const Case& c : cases) {
    const std::string named = std::string(c.term) + " / " + c.consoleTerm.value_or("(unset)");
    testsupport::PseudoTerminal pane;
    pane.Resize(25, 80);
    const ScopedEnv console("ZQ_CONSOLE", pane.Name());
    const ScopedEnv term("TERM", c.term);
    const ScopedEnv consoleTerm("ZQ_CONSOLE_TERM", c.consoleTerm);
    StartTerminal();
    EXPECT_EQ(LocalScreenProblem(), c.problem) << named;
    // Rows that expect a problem hold only a filler in colour, so it is not compared there.
    if (*c.problem == '\0') {
      EXPECT_EQ(KitConsole().Info().colour, c.colour) << named;
    }
    // The fixture stops the terminal only once, after the last case; each case needs its own stop
    // while its pane still exists.
    StopTerminal();
  }
}

// Standard output's terminal is the one TERM describes; the console's own setting is not for it.
TEST_F(TerminalSetupTest, TheConsoleTypeSettingLeavesStandardOutputToTerm) {
  // A type that is known: were it applied to standard output, no problem would be reported and the
  // last check would fail.
  const ScopedEnv consoleTerm("ZQ_CONSOLE_TERM", "xterm-256color");
  const ScopedEnv term("TERM", "no-such-type");
  testsupport::PseudoTerminal screen;
  const int saved = ::dup(STDOUT_FILENO);
  const int fd = ::open(screen.Name().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  ::dup2(fd, STDOUT_FILENO);
  StartTerminal();
  // The text is copied now but compared only after standard output is restored, so a failure
  // message goes to the test run's output and not to the pane.
  const std::string problem = LocalScreenProblem();
  StopTerminal();
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  ::close(fd);
  EXPECT_EQ(problem, "the terminal type \"no-such-type\" (TERM) is unknown");
}

TEST_F(TerminalSetupTest, ATerminalThatCannotBeOpenedIsLoggedAndLeavesNoScreenWhenStandardIoIsTheLine) {
  const ScopedEnv console("ZQ_CONSOLE", "/nonexistent/pane");
  // With standard input taken by the caller, the console has no standard terminal to fall back on.
  const ScopedEnv com("ZQ_COM1", "fd:0");  // standard input is the caller's line
  StartTerminal();
  EXPECT_EQ(KitDevices().keyboard, nullptr);
  EXPECT_EQ(ConsoleNote(), "Local console /nonexistent/pane not usable: No such file or directory; no local screen or keys");
}

// In a child, standard error on the caller's line: what is written there after the call reaches
// the ZQ_CONSOLE terminal, never the line.
TEST(KeepStandardErrorOffTheLine, ItGoesToTheConsoleTerminal) {
  testsupport::PseudoTerminal line;
  testsupport::PseudoTerminal pane;
  // The redirected standard error and the changed environment stay in the child; the test process
  // keeps its own.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = ::open(line.Name().c_str(), O_RDWR | O_NOCTTY);
    ::dup2(fd, STDERR_FILENO);
    ::setenv("ZQ_COM1", ("fd:" + std::to_string(fd)).c_str(), 1);
    ::setenv("ZQ_CONSOLE", pane.Name().c_str(), 1);
    KeepStandardErrorOffTheLine();
    // The 13 is the length of the text. The result is ignored because the parent notices a lost
    // write when the text fails to arrive.
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, "for the sysop", 13);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Zero means a normal exit with code 0; death by a signal would give another value.
  EXPECT_EQ(status, 0);
  EXPECT_NE(pane.ReceiveUntil("for the sysop", 2000).find("for the sysop"), std::string::npos);
  // The child has already ended, so whatever it wrote to the line has been sent by now.
  EXPECT_EQ(line.Received(100), "");
}

}  // namespace
}  // namespace doorkit
