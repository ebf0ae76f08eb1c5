#include "platform/tty_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/clock.h"
#include "platform/process.h"
#include "platform/syscalls.h"

namespace platform {
namespace {

constexpr int kMaxComPort = 3;
constexpr int kGuardTimeMs = 1000;
constexpr std::int64_t kRoomRetryMs = 100;
constexpr std::string_view kEscapeToCommandMode = "+++";
constexpr std::string_view kHangUpCommand = "ATH0\r";

template <typename Call>
int RetryInterrupted(Call call) {
  int result;
  do result = call();
  while (result < 0 && errno == EINTR);
  return result;
}

short PollOnce(int fd, short events, int timeoutMs) {
  pollfd entry{fd, events, 0};
  return RetryInterrupted([&] { return ::poll(&entry, 1, timeoutMs); }) > 0 ? entry.revents : 0;
}

// Errors of a write or read that mean the line itself is gone (a pseudo-terminal whose other side
// closed reports EIO; a vanished device ENXIO or ENODEV).
bool LineGone(int err) { return err == EIO || err == ENXIO || err == ENODEV || err == EPIPE; }

}  // namespace

std::string ComDeviceName(std::uint8_t port) {
  const std::string number = std::to_string(port + 1);
  std::string name = GetEnv("ZQ_COM" + number);
  return name.empty() ? "/dev/ttyS" + std::to_string(port) : name;
}

std::optional<int> InheritedDescriptor(std::string_view lineName) {
  if (lineName == "-") return STDIN_FILENO;
  constexpr std::string_view kPrefix = "fd:";
  if (!lineName.starts_with(kPrefix)) return std::nullopt;
  const std::string_view digits = lineName.substr(kPrefix.size());
  int fd = -1;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
  if (error != std::errc() || end != digits.data() + digits.size() || digits.empty() || fd < 0) return std::nullopt;
  return fd;
}

std::string LineDescription(std::string_view lineName) {
  const std::optional<int> fd = InheritedDescriptor(lineName);
  if (!fd) return std::string(lineName);
  if (*fd == STDIN_FILENO) return "standard input";
  return "descriptor " + std::to_string(*fd);
}

bool SameTerminal(int fd, int other) {
  struct stat a{};
  struct stat b{};
  if (::fstat(fd, &a) != 0 || ::fstat(other, &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool NamesTerminalOf(const std::string& path, int fd) {
  struct stat named{};
  struct stat open{};
  if (::stat(path.c_str(), &named) != 0 || ::fstat(fd, &open) != 0) return false;
  return S_ISCHR(named.st_mode) && S_ISCHR(open.st_mode) && named.st_rdev == open.st_rdev;
}

TtyPort::TtyPort(Clock& clock, int transmitTimeoutMs, LineSettings settings)
    : clock_(clock), transmitTimeoutMs_(transmitTimeoutMs), settings_(std::move(settings)) {}

TtyPort::~TtyPort() { Close(); }

std::uint16_t TtyPort::Initialise(FossilInit, std::uint8_t port) {
  if (port == kNoPort) return kFossilSignature;
  if (port > kMaxComPort) {
    openFailure_ = "COM" + std::to_string(port + 1) + ": no such port";
    return 0;
  }
  // An open port is used as it is: an inherited line could not be opened again by name.
  if (openPort_ == port) return kFossilSignature;
  const std::string name = port == namedPort_ ? namedLine_ : ComDeviceName(port);
  const std::optional<int> inherited = InheritedDescriptor(name);
  if (!(inherited ? Adopt(*inherited, LineDescription(name)) : Open(name))) {
    openFailure_ = "COM" + std::to_string(port + 1) + " (" + openFailure_ + ")";
    return 0;
  }
  openPort_ = port;
  return kFossilSignature;
}

void TtyPort::NameLine(std::uint8_t port, std::string lineName) {
  namedPort_ = port;
  namedLine_ = std::move(lineName);
}

bool TtyPort::Open(const std::string& device) {
  Close();
  // O_NOCTTY: the caller's line must never become the door's controlling terminal; O_NONBLOCK:
  // the open must not wait for a carrier.
  const int fd = RetryInterrupted([&] { return Sys().open(device.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY, 0); });
  if (fd < 0) {
    openFailure_ = device + ": " + std::strerror(errno);
    return false;
  }
  if (TakeLine(fd, device, device)) return true;
  Sys().close(fd);
  return false;
}

bool TtyPort::Adopt(int fd, const std::string& description) {
  Close();
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) {
    openFailure_ = description + ": not open";
    return false;
  }
  // A line opened one way only (a shell's "<" redirection) could not carry both directions.
  if (::isatty(fd) == 1 && (flags & O_ACCMODE) != O_RDWR) {
    openFailure_ = description + ": not open for reading and writing";
    return false;
  }
  // The line is read and written without blocking, as a device opened by name; the flag belongs
  // to the open file the starting program shares, so it is given back at close.
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  // The device behind the descriptor, whose lock file the line's other users know it by.
  const char* device = ::ttyname(fd);
  if (!TakeLine(fd, description, device != nullptr ? device : "")) {
    ::fcntl(fd, F_SETFL, flags);
    return false;
  }
  inherited_ = true;
  inheritedFlags_ = flags;
  return true;
}

// The set-up every line gets, opened or inherited: the line settings applied, the modem lines
// probed. `device` is the line's device for its lock, `description` names it in failures.
bool TtyPort::TakeLine(int fd, const std::string& description, const std::string& device) {
  termios current{};
  if (::isatty(fd) != 1 || ::tcgetattr(fd, &current) != 0) {
    openFailure_ = description + ": not a terminal";
    return false;
  }
  const termios raw = OpenSettings(current, settings_);
  RetryInterrupted([&] { return Sys().tcsetattr(fd, TCSANOW, &raw); });
  termios taken{};
  if (::tcgetattr(fd, &taken) != 0 || !OpenSettingsTaken(raw, taken, settings_)) {
    const termios restored = CloseSettings(current, settings_);
    RetryInterrupted([&] { return Sys().tcsetattr(fd, TCSANOW, &restored); });
    openFailure_ = description + ": line settings not taken";
    return false;
  }
  fd_ = fd;
  inherited_ = false;
  device_ = device;
  original_ = current;
  int lines = 0;
  modemLines_ = Sys().ioctl(fd, TIOCMGET, &lines) == 0;
  hungUp_ = false;
  received_.clear();
  openFailure_.clear();
  return true;
}

void TtyPort::Close() {
  if (fd_ < 0) return;
  const termios restored = CloseSettings(original_, settings_);
  RetryInterrupted([&] { return Sys().tcsetattr(fd_, TCSANOW, &restored); });
  if (inherited_)
    ::fcntl(fd_, F_SETFL, inheritedFlags_);
  else
    Sys().close(fd_);
  fd_ = -1;
  inherited_ = false;
  openPort_ = -1;
  device_.clear();
}

bool TtyPort::Transmit(std::span<const std::uint8_t> bytes) {
  std::int64_t lastProgress = clock_.SteadyMs();
  while (!bytes.empty() && fd_ >= 0 && !hungUp_) {
    const ssize_t n = Sys().write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(n));
      lastProgress = clock_.SteadyMs();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      hungUp_ = LineGone(errno);
      return true;  // the carrier watch reports a lost line; other faults drop the bytes as well
    }
    // Flow control holds the line off (or the kernel's buffer is full): wait for room. A
    // pseudo-terminal read slowly does not always wake its writer when room comes (it waits for
    // its reader's buffer to run nearly empty), so the write is tried again every so often.
    const std::int64_t left = transmitTimeoutMs_ - (clock_.SteadyMs() - lastProgress);
    if (left <= 0) return false;
    if (PollOnce(fd_, POLLOUT, static_cast<int>(std::min<std::int64_t>(left, kRoomRetryMs))) & (POLLHUP | POLLERR))
      hungUp_ = true;
  }
  return true;
}

void TtyPort::ReadAvailable() {
  std::uint8_t buffer[256];
  const ssize_t n = RetryInterrupted([&] { return static_cast<int>(Sys().read(fd_, buffer, sizeof buffer)); });
  if (n > 0) {
    received_.insert(received_.end(), buffer, buffer + n);
  } else if (n == 0 || LineGone(errno)) {
    // A read of nothing from a readable line, or EIO: the other side of a line without modem
    // lines has closed it.
    hungUp_ = !UsesModemLines();
  }
}

LineStatus TtyPort::Status() {
  LineStatus status;
  if (fd_ < 0) return status;
  const short events = PollOnce(fd_, POLLIN | POLLOUT, 0);
  if (received_.empty() && (events & POLLIN)) ReadAvailable();
  if (!UsesModemLines() && (events & (POLLHUP | POLLERR))) hungUp_ = true;
  status.dataReady = !received_.empty();
  status.roomToTransmit = (events & POLLOUT) != 0 && !hungUp_;
  if (settings_.ignoreCarrier) {
    // DCD is not wired: a caller who is gone shows through the inactivity and time limits.
    status.carrier = true;
  } else if (modemLines_) {
    int lines = 0;
    status.carrier = Sys().ioctl(fd_, TIOCMGET, &lines) == 0 && (lines & TIOCM_CD) != 0;
  } else {
    status.carrier = !hungUp_;
  }
  return status;
}

std::uint8_t TtyPort::Receive() {
  if (received_.empty() && fd_ >= 0) ReadAvailable();
  if (received_.empty()) return 0;
  const std::uint8_t byte = received_.front();
  received_.pop_front();
  return byte;
}

bool TtyPort::Gone() {
  if (fd_ < 0) return true;
  Status();  // notices a far side that has closed
  return hungUp_;
}

void TtyPort::SetDtr(bool on) {
  if (fd_ < 0) return;
  if (UsesModemLines()) {
    // Only the DTR bit: never a read-modify-write of all the lines.
    int dtr = TIOCM_DTR;
    RetryInterrupted([&] { return Sys().ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &dtr); });
  } else if (!on) {
    HayesHangUp();
  }
}

// A line without modem-control lines (a pseudo-terminal joined to a modem, or a line whose DCD
// and DTR are not wired) is hung up the way software hangs up a Hayes modem: guard time, the
// escape to command mode, guard time, ATH0.
void TtyPort::HayesHangUp() {
  auto send = [this](std::string_view text) {
    Transmit({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  };
  clock_.Sleep(kGuardTimeMs);
  send(kEscapeToCommandMode);
  clock_.Sleep(kGuardTimeMs);
  send(kHangUpCommand);
}

void TtyPort::PurgeInput() {
  received_.clear();
  if (fd_ >= 0) RetryInterrupted([&] { return ::tcflush(fd_, TCIFLUSH); });
}

void TtyPort::PurgeOutput() {
  if (fd_ >= 0) RetryInterrupted([&] { return ::tcflush(fd_, TCOFLUSH); });
}

// What the kernel still holds for the line (TIOCOUTQ); a line that cannot tell holds nothing.
std::size_t TtyPort::OutputWaiting() {
  int queued = 0;
  if (fd_ < 0 || hungUp_ || Sys().ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued < 0) return 0;
  return static_cast<std::size_t>(queued);
}

void TtyPort::EnableCtsRts() {
  if (fd_ < 0) return;
  termios t{};
  if (::tcgetattr(fd_, &t) != 0) return;
  t.c_cflag |= CRTSCTS;
  RetryInterrupted([&] { return Sys().tcsetattr(fd_, TCSANOW, &t); });
}

}  // namespace platform
