// TtyPort on a real pseudo-terminal pair: the test holds the other side, as a modem would.
#include "platform/tty_port.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <string_view>

#include "platform/clock.h"
#include "platform/syscalls.h"
#include "support/pseudo_terminal.h"

namespace platform {
namespace {

using testsupport::PseudoTerminal;

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Waits for a byte the other side sent to be seen by the port.
bool ArrivesAt(TtyPort& port) {
  for (int i = 0; i < 100; ++i) {
    if (port.Status().dataReady) return true;
    ::usleep(10'000);
  }
  return false;
}

class TtyPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("ZQ_COM2", line.Name().c_str(), 1);
    ASSERT_EQ(port.Initialise(FossilInit::kExtended, 1), kFossilSignature);
  }
  void TearDown() override { ::unsetenv("ZQ_COM2"); }

  PseudoTerminal line;
  FakeClock clock;
  TtyPort port{clock};
};

TEST_F(TtyPortTest, ComPortsNameDevicesWithDefaults) {
  EXPECT_EQ(ComDeviceName(1), line.Name());
  EXPECT_EQ(ComDeviceName(0), "/dev/ttyS0");
  EXPECT_EQ(ComDeviceName(3), "/dev/ttyS3");
  EXPECT_EQ(port.Initialise(FossilInit::kStandard, kNoPort), kFossilSignature);
  EXPECT_EQ(port.Initialise(FossilInit::kStandard, 4), 0);
}

TEST_F(TtyPortTest, OpensRawWithClocalAndWithoutHupcl) {
  EXPECT_FALSE(port.HasModemLines());
  termios t{};
  ASSERT_EQ(::tcgetattr(port.PollFd(), &t), 0);
  EXPECT_TRUE(t.c_cflag & CLOCAL);
  EXPECT_FALSE(t.c_cflag & HUPCL);
  EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_FALSE(t.c_oflag & OPOST);
  EXPECT_FALSE(t.c_iflag & ICRNL);
}

TEST_F(TtyPortTest, BytesTravelBothWaysUnchanged) {
  const std::string sent = "Hello\n\r\x1b[0;1;33;40m\xff\x03\x13\x11";
  ASSERT_TRUE(port.Transmit(Bytes(sent)));
  EXPECT_EQ(line.Received(), sent);
  line.Send("y\x03\r");
  ASSERT_TRUE(ArrivesAt(port));
  std::string got;
  while (port.Status().dataReady) got.push_back(static_cast<char>(port.Receive()));
  EXPECT_EQ(got, "y\x03\r");
  EXPECT_TRUE(port.Status().roomToTransmit);
}

TEST_F(TtyPortTest, PurgeDropsWhatTheCallerSent) {
  line.Send("junk");
  ASSERT_TRUE(ArrivesAt(port));
  port.PurgeInput();
  port.PurgeOutput();
  EXPECT_FALSE(port.Status().dataReady);
  line.Send("K");
  ASSERT_TRUE(ArrivesAt(port));
  EXPECT_EQ(port.Receive(), 'K');
}

TEST_F(TtyPortTest, CarrierIsTheOtherSideHoldingTheLineOpen) {
  EXPECT_TRUE(port.Status().carrier);
  line.Close();
  EXPECT_FALSE(port.Status().carrier);
  EXPECT_FALSE(port.Status().roomToTransmit);
  // Bytes for a line that has gone are dropped; it is not a transmit time-out.
  EXPECT_TRUE(port.Transmit(Bytes("lost")));
}

TEST_F(TtyPortTest, LoweringDtrOnALineWithoutModemLinesHangsUpTheHayesWay) {
  const std::int64_t before = clock.SteadyMs();
  port.SetDtr(false);
  EXPECT_EQ(line.Received(), "+++ATH0\r");
  EXPECT_EQ(clock.SteadyMs() - before, 2000);  // a second of silence before and after "+++"
  port.SetDtr(true);
  EXPECT_EQ(line.Received(50), "");
}

TEST_F(TtyPortTest, FlowControlIsSetOnTheOpenPort) {
  port.EnableCtsRts();
  termios t{};
  ASSERT_EQ(::tcgetattr(port.PollFd(), &t), 0);
  EXPECT_TRUE(t.c_cflag & CRTSCTS);
}

LineSettings With(bool LineSettings::*setting) {
  LineSettings settings;
  settings.*setting = true;
  return settings;
}

LineSettings WithSpeed(speed_t speed) {
  LineSettings settings;
  settings.speed = speed;
  return settings;
}

// The line as the bulletin board left it, seen through a descriptor of the test's own: cooked,
// with HUPCL, without CLOCAL, at 2400 bps.
class BoardSettings {
 public:
  explicit BoardSettings(const std::string& device) : fd_(::open(device.c_str(), O_RDWR | O_NOCTTY)) {
    termios t{};
    ::tcgetattr(fd_, &t);
    t.c_cflag |= HUPCL;
    t.c_cflag &= ~static_cast<tcflag_t>(CLOCAL);
    t.c_lflag |= ICANON;
    ::cfsetspeed(&t, B2400);
    ::tcsetattr(fd_, TCSANOW, &t);
  }
  ~BoardSettings() { ::close(fd_); }
  BoardSettings(const BoardSettings&) = delete;
  BoardSettings& operator=(const BoardSettings&) = delete;
  termios Now() const {
    termios t{};
    ::tcgetattr(fd_, &t);
    return t;
  }

 private:
  int fd_;
};

TEST_F(TtyPortTest, ClosingRestoresTheSettingsButLeavesHupclClearedUnlessTold) {
  struct Case {
    LineSettings settings;
    bool hupclAfter;
    speed_t speedWhileOpen;
  };
  const Case cases[] = {
      {{}, false, B2400},
      {With(&LineSettings::restoreHupcl), true, B2400},  // for a board that holds the port itself
      {WithSpeed(B115200), false, B115200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hupclAfter);
    const BoardSettings board(line.Name());
    auto other = std::make_unique<TtyPort>(clock, TtyPort::kTransmitTimeoutMs, c.settings);
    ASSERT_TRUE(other->Open(line.Name()));
    const termios running = board.Now();
    EXPECT_TRUE(running.c_cflag & CLOCAL);
    EXPECT_FALSE(running.c_cflag & HUPCL);
    EXPECT_EQ(::cfgetospeed(&running), c.speedWhileOpen);
    other.reset();
    const termios after = board.Now();
    EXPECT_TRUE(after.c_lflag & ICANON);
    EXPECT_FALSE(after.c_cflag & CLOCAL);
    EXPECT_EQ((after.c_cflag & HUPCL) != 0, c.hupclAfter);
    EXPECT_EQ(::cfgetospeed(&after), B2400);
  }
}

// A serial device with modem-control lines, played through the system-call seam: DCD is low, and
// the requests on DTR are recorded.
class ModemLinesTest : public TtyPortTest {
 protected:
  void SetUp() override {
    requests.clear();
    Syscalls device = Sys();
    device.ioctl = [](int fd, unsigned long request, int* arg) {
      if (request == TIOCMGET) {
        *arg = TIOCM_DTR;  // no TIOCM_CD
        return 0;
      }
      if (request == TIOCMBIS || request == TIOCMBIC) {
        requests.push_back(request);
        return 0;
      }
      if (request == TIOCOUTQ) {
        *arg = 17;
        return 0;
      }
      return RealSyscalls().ioctl(fd, request, arg);
    };
    scoped.emplace(device);
  }
  static inline std::vector<unsigned long> requests;
  std::optional<ScopedSyscalls> scoped;
};

TEST_F(ModemLinesTest, CarrierAndDtrAreTheModemLinesUnlessDcdIsIgnored) {
  TtyPort wired(clock);
  ASSERT_TRUE(wired.Open(line.Name()));
  EXPECT_TRUE(wired.HasModemLines());
  EXPECT_FALSE(wired.Status().carrier);
  wired.SetDtr(false);
  EXPECT_EQ(requests, std::vector<unsigned long>{TIOCMBIC});
  EXPECT_EQ(line.Received(50), "");
  EXPECT_EQ(wired.OutputWaiting(), 17u);

  // A three-wire line: the carrier is always there, and DTR is lowered the software way.
  requests.clear();
  TtyPort threeWire(clock, TtyPort::kTransmitTimeoutMs, With(&LineSettings::ignoreCarrier));
  ASSERT_TRUE(threeWire.Open(line.Name()));
  EXPECT_TRUE(threeWire.Status().carrier);
  threeWire.SetDtr(false);
  EXPECT_TRUE(requests.empty());
  EXPECT_EQ(line.Received(), "+++ATH0\r");
}

TEST_F(TtyPortTest, WithDcdIgnoredALineWhoseFarSideClosedStillHasItsCarrier) {
  TtyPort threeWire(clock, TtyPort::kTransmitTimeoutMs, With(&LineSettings::ignoreCarrier));
  ASSERT_TRUE(threeWire.Open(line.Name()));
  line.Close();
  EXPECT_TRUE(threeWire.Status().carrier);
}

TEST_F(TtyPortTest, ShortWritesAndInterruptionsAreRetried) {
  Syscalls faulty = Sys();
  static int calls;
  calls = 0;
  faulty.write = [](int fd, const void* buf, size_t count) -> ssize_t {
    switch (calls++ % 3) {
      case 0: errno = EINTR; return -1;
      case 1: errno = EAGAIN; return -1;
      default: return RealSyscalls().write(fd, buf, count < 3 ? count : 3);
    }
  };
  ScopedSyscalls scoped(faulty);
  ASSERT_TRUE(port.Transmit(Bytes("0123456789")));
  EXPECT_EQ(line.Received(), "0123456789");
}

TEST_F(TtyPortTest, SendingNowTakesWhatFitsAndNeverWaits) {
  // Nobody reads the other side: the kernel takes what fits in its buffer, then nothing more.
  const std::string block(1 << 20, 'x');
  const std::size_t taken = port.TransmitNow(Bytes(block));
  EXPECT_GT(taken, 0u);
  EXPECT_LT(taken, block.size());
  EXPECT_EQ(port.TransmitNow(Bytes(block)), 0u);
  // A line that has gone takes everything, as Transmit drops it.
  line.Close();
  EXPECT_EQ(port.TransmitNow(Bytes(block)), block.size());
}

TEST(TtyPortTimeoutTest, LineThatMakesNoProgressTimesOut) {
  PseudoTerminal line;
  RealClock clock;
  TtyPort port{clock, 200};
  ASSERT_TRUE(port.Open(line.Name()));
  // Nobody reads the other side: the kernel's buffer fills and the line stops taking bytes.
  const std::string block(4096, 'x');
  bool timedOut = false;
  for (int i = 0; i < 64 && !timedOut; ++i) timedOut = !port.Transmit(Bytes(block));
  EXPECT_TRUE(timedOut);
}

TEST(TtyPortOpenTest, ADeviceThatIsNotATerminalDoesNotAnswer) {
  FakeClock clock;
  TtyPort port{clock};
  ::setenv("ZQ_COM3", "/dev/null", 1);
  EXPECT_EQ(port.Initialise(FossilInit::kStandard, 2), 0);
  ::setenv("ZQ_COM3", "/nonexistent/tty", 1);
  EXPECT_EQ(port.Initialise(FossilInit::kStandard, 2), 0);
  ::unsetenv("ZQ_COM3");
}

}  // namespace
}  // namespace platform
