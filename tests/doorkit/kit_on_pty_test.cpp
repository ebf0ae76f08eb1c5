// The kit in a process of its own, with one side of a pseudo-terminal pair as its COM1 and the
// test holding the other side as the caller's modem, on the real clock.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "doorkit/devices.h"
#include "doorkit/fossil.h"
#include "doorkit/input.h"
#include "doorkit/output.h"
#include "doorkit/session.h"
#include "doorkit/time_keeping.h"
#include "platform/local_console.h"
#include "platform/run_error.h"
#include "support/pseudo_terminal.h"

namespace doorkit {
namespace {

constexpr int kNoFossil = 99;

// Starts the kit on the line for a remote caller and runs `body`; the child's exit status is the
// code the kit ended with.
pid_t RunKit(const std::string& device, const std::function<void()>& body) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  // Without the test's copy of the other side, so that the test alone decides when it closes.
  ::close_range(3, ~0U, 0);
  ::setenv("ZQ_COM1", device.c_str(), 1);
  static platform::ModelConsole quietConsole;  // the test's own output stays clean
  ResetSession();
  KitDevices() = Devices{};
  KitDevices().console = &quietConsole;
  Session().LocalMode = false;
  Session().AnsiGraphics = 1;
  Session().TimeLeft = 60;
  int code = 0;
  try {
    if (!FossilInstalled()) ::_exit(kNoFossil);
    body();
  } catch (const platform::ProgramEnd& end) {
    code = end.code;
  }
  ::_exit(code);
}

int ExitStatus(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(KitOnPseudoTerminalTest, TextArrivesAndClosingTheOtherSideIsCarrierLoss) {
  testsupport::PseudoTerminal modem;
  const pid_t kit = RunKit(modem.Name(), [] {
    WriteLine(0, 14, false, "Hello caller");
    GetKey();
  });
  EXPECT_NE(modem.ReceiveUntil("Hello caller\r\n").find("\x1b[0;1;33;40mHello caller\r\n"), std::string::npos);
  const auto hungUpAt = std::chrono::steady_clock::now();
  modem.Close();
  EXPECT_EQ(ExitStatus(kit), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - hungUpAt, std::chrono::seconds(3));
}

TEST(KitOnPseudoTerminalTest, PurgeDropsWhatCameBeforeAndKeysComeAfter) {
  testsupport::PseudoTerminal modem;
  modem.Send("junk");
  const pid_t kit = RunKit(modem.Name(), [] {
    while (!ComCharReady()) WaitForInput(true);
    PurgeComBuffers();
    WriteText(0, 7, false, "ready");
    const char key = static_cast<char>(GetKey());
    WriteText(0, 7, false, std::string("got ") + key);
    platform::Halt(0);
  });
  modem.ReceiveUntil("ready");
  modem.Send("K");
  EXPECT_NE(modem.ReceiveUntil("got ").find("got K"), std::string::npos);
  EXPECT_EQ(ExitStatus(kit), 0);
}

TEST(KitOnPseudoTerminalTest, HangUpReachesTheOtherSideAsAHayesHangUp) {
  testsupport::PseudoTerminal modem;
  const pid_t kit = RunKit(modem.Name(), [] {
    WriteText(0, 7, false, "bye");
    HangUp();
  });
  const std::string seen = modem.ReceiveUntil("ATH0\r");
  EXPECT_NE(seen.find("bye"), std::string::npos);
  EXPECT_NE(seen.find("+++ATH0\r"), std::string::npos);
  EXPECT_EQ(ExitStatus(kit), 10);
}

TEST(KitOnPseudoTerminalTest, NoTerminalBehindTheComPortMeansNoFossil) {
  EXPECT_EQ(ExitStatus(RunKit("/dev/null", [] {})), kNoFossil);
}

}  // namespace
}  // namespace doorkit
