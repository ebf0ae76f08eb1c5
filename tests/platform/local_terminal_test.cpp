// The local terminal on a pseudo-terminal whose other side the test plays as the terminal
// emulator: what the program asks of the terminal, how the answers change the keys, and the modes
// given back as found.
#include "platform/local_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "support/scoped_env.h"

namespace platform {
namespace {

// Holds both ends of a pseudo-terminal. LocalTerminal gets terminal_ for input and output, while
// the test reads and writes master_ as the emulator would.
class LocalTerminalTest : public ::testing::Test {
 protected:
  LocalTerminalTest() {
    // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
    // process. The grant and the unlock have to come before the other end is opened.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master_, 0);
    EXPECT_EQ(::grantpt(master_), 0);
    EXPECT_EQ(::unlockpt(master_), 0);
    terminal_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    EXPECT_GE(terminal_, 0);
  }
  ~LocalTerminalTest() override {
    ::close(terminal_);
    ::close(master_);
  }

  // What the program sent to the terminal so far.
  std::string Sent() {
    // Reading stops after 100 ms of silence. The bytes are consumed, so a later call returns only
    // what was sent since.
    std::string out;
    pollfd p{master_, POLLIN, 0};
    while (::poll(&p, 1, 100) > 0) {
      char buffer[4096];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }
  void Type(const std::string& bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // The key bytes the keyboard decodes within a few seconds.
  static std::vector<int> KeysOf(Keyboard& keyboard, std::size_t count) {
    std::vector<int> keys;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Returns early with fewer keys once the deadline passes, so a missing key fails the
    // comparison instead of hanging the test.
    while (keys.size() < count && std::chrono::steady_clock::now() < deadline) {
      if (keyboard.KeyWaiting()) keys.push_back(keyboard.ReadKey());
      else ::poll(nullptr, 0, 5);
    }
    return keys;
  }
  termios Modes() const {
    termios t{};
    ::tcgetattr(terminal_, &t);
    return t;
  }

  testsupport::ScopedEnv term_{"TERM", "xterm"};
  RealClock clock_;
  int master_ = -1;
  int terminal_ = -1;
};

// Compares the flag words and control characters only; the line speeds are not looked at.
bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

TEST_F(LocalTerminalTest, AltModeIsAskedForAndTheAnswersDecideTheEighthBitAndTheEnd) {
  struct Case {
    const char* terminal;
    std::string answers;
    std::vector<int> egrave;  // what "è" typed then is
    bool resetAtEnd;
  };
  // The typed bytes C3 A8 are "è". Without an answer they count as Alt-H, a zero and a scan code;
  // once the last answer is state 1 they are the character 0x8A. A first answer of 1 means the
  // mode was already set, so it is not reset at the end.
  const Case cases[] = {
      {"no answer (tmux)", "", {0, scan::kAltH}, true},
      {"xterm with its defaults", "\x1b[?1036;2$y\x1b[?1036;1$y", {0x8A}, true},
      {"xterm with the mode set already", "\x1b[?1036;1$y\x1b[?1036;1$y", {0x8A}, false},
  };
  for (const Case& c : cases) {
    const termios found = Modes();
    {
      // The inner scope ends the terminal before the checks below, which look at what its
      // destructor sent and restored.
      LocalTerminal terminal(clock_, terminal_, terminal_);
      ASSERT_TRUE(terminal.Drawn()) << c.terminal;
      EXPECT_NE(Sent().find(MetaSendsEscape::StartSequence()), std::string::npos) << c.terminal;
      EXPECT_EQ(Modes().c_lflag & (ECHO | ICANON), 0u) << "raw while it runs";
      // The answers and the key go out in one write, so the answers must take effect before the
      // bytes behind them are decoded. The "x" shows that nothing else was typed in between.
      Type(c.answers + "\xC3\xA8x");
      EXPECT_EQ(KeysOf(terminal.Keyboard(), c.egrave.size() + 1), [&] {
        std::vector<int> keys = c.egrave;
        keys.push_back('x');
        return keys;
      }()) << c.terminal;
      // Drains the output so far, so that atEnd holds only what the destructor sends.
      Sent();
    }
    const std::string atEnd = Sent();
    EXPECT_EQ(atEnd.find("\x1b[?1036l") != std::string::npos, c.resetAtEnd) << c.terminal;
    EXPECT_TRUE(SameModes(Modes(), found)) << c.terminal << ": the modes as found";
  }
}

TEST_F(LocalTerminalTest, ShellGetsTheModesAsFoundAndTheProgramTakesThemBack) {
  const termios found = Modes();
  LocalTerminal terminal(clock_, terminal_, terminal_);
  // Discards the opening sequences, so the search after Suspend sees only what Suspend sent.
  Sent();
  terminal.Suspend();
  EXPECT_TRUE(SameModes(Modes(), found));
  EXPECT_NE(Sent().find("\x1b[?1036l"), std::string::npos) << "Alt as the shell had it";
  terminal.Resume();
  EXPECT_EQ(Modes().c_lflag & (ECHO | ICANON), 0u);
  EXPECT_NE(Sent().find(MetaSendsEscape::SetSequence()), std::string::npos);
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
