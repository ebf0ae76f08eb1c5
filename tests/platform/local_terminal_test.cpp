// The local terminal on a pseudo-terminal whose other side the test plays as the terminal
// emulator: what the program asks of the terminal, how the answers change the keys, and the modes
// given back as found.
#include "platform/local_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "support/delayed_answering_terminal.h"
#include "support/pseudo_terminal.h"
#include "support/scoped_env.h"

namespace platform {
namespace {

class LocalTerminalTest : public ::testing::Test {
 public:
  // The key bytes the keyboard decodes within a few seconds.
  static std::vector<int> KeysOf(Keyboard& keyboard, std::size_t count) {
    std::vector<int> keys;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (keys.size() < count && std::chrono::steady_clock::now() < deadline) {
      if (keyboard.KeyWaiting()) keys.push_back(keyboard.ReadKey());
      else ::poll(nullptr, 0, 5);
    }
    return keys;
  }

 protected:
  LocalTerminalTest() { EXPECT_GE(terminal_, 0); }
  ~LocalTerminalTest() override { ::close(terminal_); }

  // What the program sent to the terminal so far.
  std::string Sent() { return pty_.Received(100); }
  termios Modes() const {
    termios t{};
    ::tcgetattr(terminal_, &t);
    return t;
  }

  testsupport::ScopedEnv term_{"TERM", "xterm"};
  RealClock clock_;
  testsupport::PseudoTerminal pty_{testsupport::PseudoTerminal::Modes::kAsCreated};
  int terminal_ = ::open(pty_.Name().c_str(), O_RDWR | O_NOCTTY);
};

// Compares the flag words and control characters only; the line speeds are not looked at.
bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

// The local terminal on the test's own emulator, which answers the Alt mode's queries as xterm
// does (or not at all, as tmux).
class LocalTerminalOnEmulator {
 public:
  LocalTerminalOnEmulator(bool modeOn, bool answers) : emulator(modeOn, answers) {
    fd = ::open(emulator.Name().c_str(), O_RDWR | O_NOCTTY);
    EXPECT_GE(fd, 0);
    found = emulator.Modes();
  }
  ~LocalTerminalOnEmulator() { ::close(fd); }

  // Reads the keyboard until the terminal has given every answer it owes and all were read.
  void Settle(Keyboard& keyboard, std::size_t queries) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    auto sent = [&] {
      const std::string out = emulator.Output();
      std::size_t n = 0;
      for (std::size_t at = out.find("\x1b[?1036$p"); at != std::string::npos; at = out.find("\x1b[?1036$p", at + 1)) ++n;
      return n;
    };
    int waiting = 1;
    while (std::chrono::steady_clock::now() < deadline &&
           (sent() < queries || emulator.AnswersDue() > 0 || waiting > 0)) {
      keyboard.KeyWaiting();
      ::ioctl(fd, FIONREAD, &waiting);
      ::poll(nullptr, 0, 5);
    }
  }

  testsupport::ScopedEnv term{"TERM", "xterm"};
  testsupport::DelayedAnsweringTerminal emulator;
  RealClock clock;
  int fd = -1;
  std::string found;
};

TEST(LocalTerminalAltModeTest, AskedFirstSetOnlyWhenOffAndTheAnswersDecideWhatAnEighthBitCharacterIs) {
  struct Case {
    const char* terminal;
    bool modeOn;
    bool answers;
    std::size_t queries;  // the ones the program sends
  };
  const Case cases[] = {
      {"no answer (tmux, rxvt-unicode)", false, false, 1},
      {"xterm with its defaults", false, true, 2},
      {"xterm with the mode set already", true, true, 1},
  };
  for (const Case& c : cases) {
    LocalTerminalOnEmulator on(c.modeOn, c.answers);
    {
      LocalTerminal terminal(on.clock, on.fd, on.fd);
      ASSERT_TRUE(terminal.Drawn()) << c.terminal;
      on.Settle(terminal.Keyboard(), c.queries);
      EXPECT_EQ(on.emulator.Output().find("\x1b[?1036h") != std::string::npos, c.answers && !c.modeOn)
          << c.terminal << ": the set only after an answer that the mode is off";
      EXPECT_TRUE(on.emulator.ModeOn() || !c.answers) << c.terminal;
      on.emulator.Type("\xC3\xA8\x1bhx");  // "è", then Alt-H as Esc and the letter
      const std::vector<int> keys = {0x8A, 0, scan::kAltH, 'x'};
      EXPECT_EQ(LocalTerminalTest::KeysOf(terminal.Keyboard(), keys.size()), keys) << c.terminal;
    }
    EXPECT_EQ(on.emulator.ModeOn(), c.modeOn) << c.terminal << ": the mode as found";
    EXPECT_EQ(on.emulator.LeftToRead(), "") << c.terminal;
    EXPECT_EQ(on.emulator.Modes(), on.found) << c.terminal;
  }
}

TEST(LocalTerminalAltModeTest, AnEndRightAfterTheStartReadsTheAnswersStillDueAndPutsTheModeBack) {
  for (const bool modeOn : {false, true}) {
    LocalTerminalOnEmulator on(modeOn, true);
    { LocalTerminal terminal(on.clock, on.fd, on.fd); }
    EXPECT_EQ(on.emulator.LeftToRead(), "") << "mode on before: " << modeOn;
    EXPECT_EQ(on.emulator.ModeOn(), modeOn);
    EXPECT_EQ(on.emulator.Modes(), on.found);
  }
}

TEST(LocalTerminalAltModeTest, ShellGetsTheModesAsFoundAndTheProgramTakesThemBack) {
  LocalTerminalOnEmulator on(false, true);
  LocalTerminal terminal(on.clock, on.fd, on.fd);
  on.Settle(terminal.Keyboard(), 2);
  ASSERT_TRUE(on.emulator.ModeOn());
  terminal.Suspend();
  EXPECT_EQ(on.emulator.Modes(), on.found);
  EXPECT_EQ(on.emulator.LeftToRead(), "");
  EXPECT_FALSE(on.emulator.ModeOn()) << "Alt as the shell had it";
  terminal.Resume();
  on.Settle(terminal.Keyboard(), 2);
  EXPECT_TRUE(on.emulator.ModeOn());
}

TEST_F(LocalTerminalTest, TerminalTypeThatCannotBeDrawnIsHeadlessAndAsksNothing) {
  // Overrides the fixture's xterm for this test only.
  testsupport::ScopedEnv term("TERM", "vt9000");
  const termios found = Modes();
  {
    LocalTerminal terminal(clock_, terminal_, terminal_);
    EXPECT_FALSE(terminal.Drawn());
    EXPECT_EQ(terminal.Type().verdict, TerminalType::Verdict::kUnknown);
    terminal.Console().Write("text");
    // Nothing was drained before this, so the exact match also proves that the constructor sent
    // nothing.
    EXPECT_EQ(Sent(), "text") << "the byte stream as it is, and no question";
  }
  EXPECT_TRUE(SameModes(Modes(), found));
}

}  // namespace
}  // namespace platform
