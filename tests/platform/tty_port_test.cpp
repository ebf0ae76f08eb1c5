// TtyPort on a real pseudo-terminal pair: the test holds the other side, as a modem would.
#include "platform/tty_port.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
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
#include "support/temp_dir.h"

namespace platform {
namespace {

using testsupport::PseudoTerminal;

// The span borrows the characters without copying them, so the text must outlive the call it is
// passed to.
std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Waits for a byte the other side sent to be seen by the port.
bool ArrivesAt(TtyPort& port) {
  // At most 100 looks with 10 ms between them, about a second of real time; the fake clock plays
  // no part in it.
  for (int i = 0; i < 100; ++i) {
    if (port.Status().dataReady) return true;
    ::usleep(10'000);
  }
  return false;
}

// Port number 1 is COM2, so ZQ_COM2 has to name the pseudo-terminal before Initialise looks the
// device up. The variable is process-wide and is removed after each test.
class TtyPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("ZQ_COM2", line.Name().c_str(), 1);
    ASSERT_EQ(port.Initialise(FossilInit::kExtended, 1), kFossilSignature);
  }
  void TearDown() override { ::unsetenv("ZQ_COM2"); }

  PseudoTerminal line;
  FakeClock clock;
  // Declared last so that it is destroyed first, while the clock it was built on and the other
  // side of the line still exist.
  TtyPort port{clock};
};

TEST_F(TtyPortTest, ComPortsNameDevicesWithDefaults) {
  EXPECT_EQ(ComDeviceName(1), line.Name());
  EXPECT_EQ(ComDeviceName(0), "/dev/ttyS0");
  EXPECT_EQ(ComDeviceName(3), "/dev/ttyS3");
  // kNoPort is answered with the signature although it names no line, while 4, one past COM4, is
  // refused with 0.
  EXPECT_EQ(port.Initialise(FossilInit::kStandard, kNoPort), kFossilSignature);
  EXPECT_EQ(port.Initialise(FossilInit::kStandard, 4), 0);
}

TEST_F(TtyPortTest, OpensRawWithClocalAndWithoutHupcl) {
  EXPECT_FALSE(port.HasModemLines());
  termios t{};
  ASSERT_EQ(::tcgetattr(port.PollFd(), &t), 0);
  EXPECT_TRUE(t.c_cflag & CLOCAL);
  EXPECT_FALSE(t.c_cflag & HUPCL);
  // Each flag left on would change the data: ICANON holds input back until a line ends, ISIG turns
  // byte 3 into a signal, OPOST rewrites line ends, and ICRNL turns a carriage return into a
  // newline.
  EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_FALSE(t.c_oflag & OPOST);
  EXPECT_FALSE(t.c_iflag & ICRNL);
}

TEST_F(TtyPortTest, BytesTravelBothWaysUnchanged) {
  // The text holds bytes a cooked line would alter or act on: line ends, Ctrl-C, and the XOFF and
  // XON pair 0x13 and 0x11.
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
  // A fresh byte shows that the purge emptied the line without stopping it, and that nothing of
  // "junk" comes before it.
  line.Send("K");
  ASSERT_TRUE(ArrivesAt(port));
  EXPECT_EQ(port.Receive(), 'K');
}

TEST_F(TtyPortTest, CarrierIsTheOtherSideHoldingTheLineOpen) {
  EXPECT_TRUE(port.Status().carrier);
  // With no modem lines to ask, a closed far side is the one sign of a lost carrier.
  line.Close();
  EXPECT_FALSE(port.Status().carrier);
  EXPECT_FALSE(port.Status().roomToTransmit);
  // Bytes for a line that has gone are dropped; it is not a transmit time-out.
  EXPECT_TRUE(port.Transmit(Bytes("lost")));
}

TEST_F(TtyPortTest, LoweringDtrOnALineWithoutModemLinesHangsUpTheHayesWay) {
  // The pauses pass on the fake clock, so the two seconds are measured without being waited for.
  const std::int64_t before = clock.SteadyMs();
  port.SetDtr(false);
  EXPECT_EQ(line.Received(), "+++ATH0\r");
  EXPECT_EQ(clock.SteadyMs() - before, 2000);  // a second of silence before and after "+++"
  port.SetDtr(true);
  // Raising DTR again has no software counterpart, so nothing may be sent.
  EXPECT_EQ(line.Received(50), "");
}

TEST_F(TtyPortTest, FlowControlIsSetOnTheOpenPort) {
  port.EnableCtsRts();
  termios t{};
  ASSERT_EQ(::tcgetattr(port.PollFd(), &t), 0);
  EXPECT_TRUE(t.c_cflag & CRTSCTS);
}

// Takes a pointer to a member, so a case can name the one switch that differs from the default
// settings.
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
  // The fixture's port has already made this line raw, so the board's modes are set anew here for
  // each case. O_NOCTTY keeps the line from becoming the test's controlling terminal.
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
    // Held by pointer so that the port can be ended in the middle of the round, while the board's
    // descriptor is still there to look at the result.
    auto other = std::make_unique<TtyPort>(clock, TtyPort::kTransmitTimeoutMs, c.settings);
    ASSERT_TRUE(other->Open(line.Name()));
    const termios running = board.Now();
    EXPECT_TRUE(running.c_cflag & CLOCAL);
    EXPECT_FALSE(running.c_cflag & HUPCL);
    EXPECT_EQ(::cfgetospeed(&running), c.speedWhileOpen);
    // The destructor is what closes the line and puts the settings back; the checks below depend
    // on it having run.
    other.reset();
    const termios after = board.Now();
    EXPECT_TRUE(after.c_lflag & ICANON);
    EXPECT_FALSE(after.c_cflag & CLOCAL);
    // HUPCL was set before the port opened, yet it comes back only with restoreHupcl: otherwise
    // the close of the last descriptor could drop DTR and end the call.
    EXPECT_EQ((after.c_cflag & HUPCL) != 0, c.hupclAfter);
    EXPECT_EQ(::cfgetospeed(&after), B2400);
  }
}

// A serial device with modem-control lines, played through the system-call seam: DCD is low, and
// the requests on DTR are recorded.
class ModemLinesTest : public TtyPortTest {
 protected:
  // Does not call the base SetUp, so the inherited port stays unopened and each test opens its own
  // line by name, after the replaced calls are in place.
  void SetUp() override {
    requests.clear();
    Syscalls device = Sys();
    device.ioctl = [](int fd, unsigned long request, int* arg) {
      if (request == TIOCMGET) {
        *arg = TIOCM_DTR;  // no TIOCM_CD
        return 0;
      }
      // Recorded but not passed on, because the pseudo-terminal underneath has no such lines to
      // change.
      if (request == TIOCMBIS || request == TIOCMBIC) {
        requests.push_back(request);
        return 0;
      }
      // A fixed count of 17 bytes, so that OutputWaiting can be checked without filling a real
      // queue.
      if (request == TIOCOUTQ) {
        *arg = 17;
        return 0;
      }
      return RealSyscalls().ioctl(fd, request, arg);
    };
    scoped.emplace(device);
  }
  // Static so that the lambda, which captures nothing, can reach it. It therefore lasts from one
  // test to the next and has to be cleared in SetUp.
  static inline std::vector<unsigned long> requests;
  std::optional<ScopedSyscalls> scoped;
};

TEST_F(ModemLinesTest, CarrierAndDtrAreTheModemLinesUnlessDcdIsIgnored) {
  TtyPort wired(clock);
  ASSERT_TRUE(wired.Open(line.Name()));
  EXPECT_TRUE(wired.HasModemLines());
  EXPECT_FALSE(wired.Status().carrier);
  wired.SetDtr(false);
  // Exactly one request, the one that clears a line, and no escape text on the wire: real modem
  // lines make the Hayes way unnecessary.
  EXPECT_EQ(requests, std::vector<unsigned long>{TIOCMBIC});
  EXPECT_EQ(line.Received(50), "");
  EXPECT_EQ(wired.OutputWaiting(), 17u);

  // A three-wire line: the carrier is always there, and DTR is lowered the software way.
  requests.clear();
  TtyPort threeWire(clock, TtyPort::kTransmitTimeoutMs, With(&LineSettings::ignoreCarrier));
  ASSERT_TRUE(threeWire.Open(line.Name()));
  EXPECT_TRUE(threeWire.Status().carrier);
  threeWire.SetDtr(false);
  // The simulated device would have taken the request, so an empty list shows that ignoreCarrier
  // alone sends DTR the software way.
  EXPECT_TRUE(requests.empty());
  EXPECT_EQ(line.Received(), "+++ATH0\r");
}

TEST_F(TtyPortTest, WithDcdIgnoredALineWhoseFarSideClosedStillHasItsCarrier) {
  TtyPort threeWire(clock, TtyPort::kTransmitTimeoutMs, With(&LineSettings::ignoreCarrier));
  ASSERT_TRUE(threeWire.Open(line.Name()));
  line.Close();
  // The same closed far side ends the carrier of a port with default settings.
  EXPECT_TRUE(threeWire.Status().carrier);
}

TEST_F(TtyPortTest, ShortWritesAndInterruptionsAreRetried) {
  Syscalls faulty = Sys();
  static int calls;
  // The counter is static for the sake of the captureless lambda, and is reset so that a repeated
  // run starts with EINTR again.
  calls = 0;
  faulty.write = [](int fd, const void* buf, size_t count) -> ssize_t {
    // Calls go round in threes: interrupted, would block, then at most three bytes taken. If each
    // retry offers what is left, ten bytes go out as 3, 3, 3 and 1, in twelve calls.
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

TEST(NamesTerminalOf, TheDeviceNumberDecidesWhateverNameLeadsToIt) {
  testsupport::PseudoTerminal line;
  testsupport::PseudoTerminal other;
  const int fd = ::open(line.Name().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  testsupport::TempDir dir;
  const std::string linkName = dir.File("modem");
  ASSERT_EQ(::symlink(line.Name().c_str(), linkName.c_str()), 0);
  EXPECT_TRUE(NamesTerminalOf(line.Name(), fd));
  // A symbolic link has another path but leads to the same device number, so comparing names would
  // miss it.
  EXPECT_TRUE(NamesTerminalOf(linkName, fd));
  EXPECT_FALSE(NamesTerminalOf(other.Name(), fd));
  EXPECT_FALSE(NamesTerminalOf("/dev/null", fd));  // a character device, but another one
  EXPECT_FALSE(NamesTerminalOf("/nonexistent/tty", fd));
  ::close(fd);
}

TEST(TtyPortTimeoutTest, LineThatMakesNoProgressTimesOut) {
  PseudoTerminal line;
  RealClock clock;
  // The 200 ms limit runs on a real clock, since the wait is for a kernel buffer that stays full.
  TtyPort port{clock, 200};
  ASSERT_TRUE(port.Open(line.Name()));
  // Nobody reads the other side: the kernel's buffer fills and the line stops taking bytes.
  const std::string block(4096, 'x');
  bool timedOut = false;
  // Up to 64 blocks of 4096 bytes, 262144 in all, are offered; the loop stops at the first one
  // that times out, and the bound keeps a failing test from running on.
  for (int i = 0; i < 64 && !timedOut; ++i) timedOut = !port.Transmit(Bytes(block));
  EXPECT_TRUE(timedOut);
}

TEST(TtyPortOpenTest, ADeviceThatIsNotATerminalDoesNotAnswer) {
  FakeClock clock;
  TtyPort port{clock};
  ::setenv("ZQ_COM3", "/dev/null", 1);
  // Port number 2 is COM3. /dev/null can be opened but has no terminal settings, so this fails at
  // a later step than the missing path below.
  EXPECT_EQ(port.Initialise(FossilInit::kStandard, 2), 0);
  ::setenv("ZQ_COM3", "/nonexistent/tty", 1);
  EXPECT_EQ(port.Initialise(FossilInit::kStandard, 2), 0);
  ::unsetenv("ZQ_COM3");
}

// tcsetattr succeeds when a driver takes any one of the changes: a line that keeps CLOCAL off does
// not answer, says why, and is given back as it was found.
TEST(TtyPortOpenTest, ALineThatDoesNotTakeItsSettingsDoesNotAnswerAndIsLeftAsFound) {
  PseudoTerminal line;
  // A descriptor of the test's own, through which the settings can be compared before and after
  // the port had the line.
  const int held = ::open(line.Name().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(held, 0);
  termios before{};
  ASSERT_EQ(::tcgetattr(held, &before), 0);
  Syscalls dropsClocal = Sys();
  // Reports success although CLOCAL was dropped, so the return value is no proof: the port has to
  // read the settings back to notice.
  dropsClocal.tcsetattr = [](int fd, int when, const termios* asked) {
    termios taken = *asked;
    taken.c_cflag &= ~static_cast<tcflag_t>(CLOCAL);
    return RealSyscalls().tcsetattr(fd, when, &taken);
  };
  {
    ScopedSyscalls scoped(dropsClocal);
    ::setenv("ZQ_COM3", line.Name().c_str(), 1);
    FakeClock clock;
    TtyPort port{clock};
    EXPECT_EQ(port.Initialise(FossilInit::kStandard, 2), 0);
    EXPECT_EQ(port.OpenFailure(), "COM3 (" + line.Name() + ": line settings not taken)");
    ::unsetenv("ZQ_COM3");
  }
  termios after{};
  ASSERT_EQ(::tcgetattr(held, &after), 0);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag & ~static_cast<tcflag_t>(HUPCL));  // kept cleared, as at every close
  ::close(held);
}

TEST(ComLineNames, DescriptorsAreMinusAndFdColonNumber) {
  struct Case {
    std::string name;
    std::optional<int> fd;
    std::string description;
  };
  // A number is accepted only when digits fill the whole rest after "fd:". No digits, a letter, a
  // sign or a trailing space make it an ordinary name, which is then its own description. Both "-"
  // and "fd:0" come out as descriptor 0.
  const Case cases[] = {
      {"-", 0, "standard input"},      {"fd:5", 5, "descriptor 5"},  {"fd:0", 0, "standard input"},
      {"fd:", std::nullopt, "fd:"},     {"fd:x", std::nullopt, "fd:x"}, {"fd:-1", std::nullopt, "fd:-1"},
      {"fd:3 ", std::nullopt, "fd:3 "}, {"/dev/ttyS0", std::nullopt, "/dev/ttyS0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InheritedDescriptor(c.name), c.fd) << c.name;
    EXPECT_EQ(LineDescription(c.name), c.description) << c.name;
  }
}

// A line the door inherited: the test opens the device as the program that started the door
// would, and names the descriptor in ZQ_COM2.
class InheritedLineTest : public ::testing::Test {
 protected:
  void Name(int fd) { ::setenv("ZQ_COM2", ("fd:" + std::to_string(fd)).c_str(), 1); }
  void TearDown() override { ::unsetenv("ZQ_COM2"); }

  PseudoTerminal line;
  FakeClock clock;
};

TEST_F(InheritedLineTest, IsThePortWithEveryServiceAndIsGivenBackAsItWasNeverClosed) {
  const int fd = ::open(line.Name().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  termios cooked{};
  ::tcgetattr(fd, &cooked);
  // Canonical mode is switched on first, so that there is a visible difference between the port's
  // raw mode and the mode given back.
  cooked.c_lflag |= ICANON;
  ::tcsetattr(fd, TCSANOW, &cooked);
  Name(fd);
  {
    TtyPort port{clock};
    ASSERT_EQ(port.Initialise(FossilInit::kExtended, 1), kFossilSignature) << port.OpenFailure();
    // The port works on the very descriptor it was given, not on a duplicate.
    EXPECT_EQ(port.PollFd(), fd);
    EXPECT_EQ(port.OpenFailure(), "");
    // Asked again, the port is the same open line: an inherited one cannot be opened by name.
    ASSERT_EQ(port.Initialise(FossilInit::kStandard, 1), kFossilSignature);
    EXPECT_EQ(port.PollFd(), fd);
    termios t{};
    ::tcgetattr(fd, &t);
    EXPECT_FALSE(t.c_lflag & ICANON);
    EXPECT_TRUE(t.c_cflag & CLOCAL);
    // This flag belongs to the open file, which the starting program may share, so it has to be
    // cleared again when the port ends.
    EXPECT_TRUE(::fcntl(fd, F_GETFL) & O_NONBLOCK);
    ASSERT_TRUE(port.Transmit(Bytes("hello")));
    EXPECT_EQ(line.Received(), "hello");
    line.Send("k");
    ASSERT_TRUE(ArrivesAt(port));
    EXPECT_EQ(port.Receive(), 'k');
    port.SetDtr(false);
    EXPECT_EQ(line.Received(), "+++ATH0\r");
  }
  // F_GETFD fails with -1 on a closed descriptor, which makes it a test for being open.
  EXPECT_NE(::fcntl(fd, F_GETFD), -1) << "the inherited line stays open";
  EXPECT_FALSE(::fcntl(fd, F_GETFL) & O_NONBLOCK);
  termios after{};
  ::tcgetattr(fd, &after);
  EXPECT_TRUE(after.c_lflag & ICANON);
  ::close(fd);
}

TEST_F(InheritedLineTest, ADescriptorThatIsNotOpenOrNotATerminalDoesNotAnswerAndSaysWhy) {
  TtyPort port{clock};
  Name(900);
  EXPECT_EQ(port.Initialise(FossilInit::kStandard, 1), 0);
  EXPECT_EQ(port.OpenFailure(), "COM2 (descriptor 900: not open)");

  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  int sockets[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
  // Both can be read from, yet neither is a terminal, so being open is not enough to be taken as a
  // line.
  for (int fd : {pipeEnds[0], sockets[0]}) {
    Name(fd);
    EXPECT_EQ(port.Initialise(FossilInit::kStandard, 1), 0);
    EXPECT_EQ(port.OpenFailure(), "COM2 (descriptor " + std::to_string(fd) + ": not a terminal)");
    EXPECT_FALSE(::fcntl(fd, F_GETFL) & O_NONBLOCK) << "the descriptor is left as it was";
  }
  for (int fd : {pipeEnds[0], pipeEnds[1], sockets[0], sockets[1]}) ::close(fd);

  // A real terminal this time, so it is refused for its access mode alone.
  const int readOnly = ::open(line.Name().c_str(), O_RDONLY | O_NOCTTY);
  Name(readOnly);
  EXPECT_EQ(port.Initialise(FossilInit::kStandard, 1), 0);
  EXPECT_EQ(port.OpenFailure(), "COM2 (descriptor " + std::to_string(readOnly) + ": not open for reading and writing)");
  ::close(readOnly);

  ::setenv("ZQ_COM2", "/nonexistent/tty", 1);
  EXPECT_EQ(port.Initialise(FossilInit::kStandard, 1), 0);
  EXPECT_EQ(port.OpenFailure(), "COM2 (/nonexistent/tty: No such file or directory)");
}

TEST_F(InheritedLineTest, TakesTheLineSettingsAndIsKnownByItsDevice) {
  const int fd = ::open(line.Name().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  termios before{};
  ::tcgetattr(fd, &before);
  Name(fd);
  LineSettings settings;
  settings.speed = B9600;
  {
    TtyPort port{clock, TtyPort::kTransmitTimeoutMs, settings};
    ASSERT_EQ(port.Initialise(FossilInit::kStandard, 1), kFossilSignature) << port.OpenFailure();
    // Although the line was named as "fd:" and a number, the port finds the path of the device
    // behind it.
    EXPECT_EQ(port.DeviceName(), line.Name());  // the device its lock file is named after
    termios t{};
    ::tcgetattr(fd, &t);
    EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B9600));
  }
  termios after{};
  ::tcgetattr(fd, &after);
  // The speed of 9600 lasts as long as the port does; the descriptor then has its earlier speed
  // back.
  EXPECT_EQ(::cfgetospeed(&after), ::cfgetospeed(&before));
  ::close(fd);
}

TEST_F(InheritedLineTest, ADropFileCanNameThePortsLine) {
  const int fd = ::open(line.Name().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  ::setenv("ZQ_COM1", "/nonexistent/tty", 1);
  {
    TtyPort port{clock};
    // ZQ_COM1 names a device that does not exist, so the port can answer only if the name given
    // here goes before the environment.
    port.NameLine(0, "fd:" + std::to_string(fd));
    EXPECT_EQ(port.Initialise(FossilInit::kStandard, 0), kFossilSignature);
    EXPECT_EQ(port.PollFd(), fd);
  }
  ::unsetenv("ZQ_COM1");
  ::close(fd);
}

}  // namespace
}  // namespace platform
