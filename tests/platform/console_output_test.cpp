// The local screen's output on a pseudo-terminal whose other side the test holds and does not
// read, as a stalled SSH session or tmux client leaves a terminal: the program is never held up.
#include "platform/console_output.h"

#include <fcntl.h>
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
  ConsoleOutputTest() { EXPECT_GE(terminal_, 0); }
  ~ConsoleOutputTest() override { ::close(terminal_); }

  void FillTerminal() { testsupport::FillTerminal(pty_.Name()); }
  // What has arrived on the other side.
  std::string Arrived() { return pty_.Received(100); }

  testsupport::PseudoTerminal pty_{testsupport::PseudoTerminal::Modes::kAsCreated};
  int terminal_ = ::open(pty_.Name().c_str(), O_RDWR | O_NOCTTY);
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
