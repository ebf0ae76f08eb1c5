// The local screen's output on a pseudo-terminal whose other side the test holds and does not
// read, as a stalled SSH session or tmux client leaves a terminal: the program is never held up.
#include "platform/console_output.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/clock.h"
#include "support/pseudo_terminal.h"

namespace platform {
namespace {

class ConsoleOutputTest : public ::testing::Test {
 protected:
  ConsoleOutputTest() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master_, 0);
    EXPECT_EQ(::grantpt(master_), 0);
    EXPECT_EQ(::unlockpt(master_), 0);
    terminal_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    EXPECT_GE(terminal_, 0);
  }
  ~ConsoleOutputTest() override {
    ::close(terminal_);
    ::close(master_);
  }

  void FillTerminal() { testsupport::FillTerminal(::ptsname(master_)); }
  // What has arrived on the other side.
  std::string Arrived() {
    std::string out;
    pollfd entry{master_, POLLIN, 0};
    while (::poll(&entry, 1, 100) > 0) {
      char buffer[65536];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }

  int master_ = -1;
  int terminal_ = -1;
};

TEST_F(ConsoleOutputTest, ATerminalThatTakesNothingForTheBoundIsDroppedAndWritesReturnAtOnce) {
  FakeClock clock;
  ConsoleOutput output(clock, terminal_);
  FillTerminal();
  output.Write("screen");
  clock.Advance(ConsoleOutput::kStallMs - 1);
  output.Write("more");
  EXPECT_FALSE(output.Dropped()) << "not yet";
  clock.Advance(1);
  output.Write("more");
  EXPECT_TRUE(output.Dropped());
  output.Write(std::string(1 << 20, 'x'));  // a whole run of screens: taken and let go
  output.Drain();
  EXPECT_EQ(::fcntl(terminal_, F_GETFL) & O_NONBLOCK, 0) << "the inherited description is left blocking";
}

TEST_F(ConsoleOutputTest, TheEndWaitsOnlyWhileTheTerminalMakesProgress) {
  RealClock clock;
  {
    ConsoleOutput output(clock, terminal_);
    const std::string screens(200000, 's');  // more than the terminal holds
    std::string arrived;
    std::thread reader([&] {
      for (int idle = 0; arrived.size() < screens.size() && idle < 50;) {
        const std::string more = Arrived();
        idle = more.empty() ? idle + 1 : 0;
        arrived += more;
      }
    });
    output.Write(screens);
    output.Drain();
    reader.join();
    EXPECT_FALSE(output.Dropped()) << "a terminal that is read is never dropped";
    EXPECT_EQ(arrived.size(), screens.size());
  }
  ConsoleOutput output(clock, terminal_);
  FillTerminal();
  output.Write("end sequences");
  output.Drain();  // returns once the bound has passed without progress
  EXPECT_TRUE(output.Dropped());
}

}  // namespace
}  // namespace platform
