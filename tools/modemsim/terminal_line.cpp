/*
 * Works one non-blocking descriptor with poll(). Send writes until its bytes are gone, while
 * WaitFor and Listen both take input through Receive, which appends it to received_. WaitFor
 * searches that buffer from matchEnd_, so waits consume the text in order and find what arrived
 * before they were called. Once a read shows the other side gone, lost_ stays set and neither
 * waits again, though buffered text can still match.
 */
#include "modemsim/terminal_line.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ostream>
#include <stdexcept>
#include <system_error>

namespace modemsim {
namespace {

// Rounds up, so that 0.2 ms left gives 1 and not a busy loop of zero timeouts. A past deadline
// gives 0, a mere look; a negative value would make poll() wait forever.
int TimeoutMs(TimePoint deadline) {
  const auto ms = std::chrono::ceil<Millis>(deadline - SteadyClock::now()).count();
  return static_cast<int>(std::clamp<decltype(ms)>(ms, 0, INT_MAX));
}

}  // namespace

TerminalLine::TerminalLine(const std::string& device) {
  fd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "cannot open " + device);
  termios settings{};
  if (tcgetattr(fd_, &settings) == 0) {
    cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    tcsetattr(fd_, TCSANOW, &settings);
  }
}

TerminalLine::~TerminalLine() { Close(); }

void TerminalLine::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void TerminalLine::SetHangUpOnClose(bool hangUp) {
  termios settings{};
  if (tcgetattr(fd_, &settings) != 0) return;
  settings.c_cflag = hangUp ? (settings.c_cflag | HUPCL) : (settings.c_cflag & ~HUPCL);
  tcsetattr(fd_, TCSANOW, &settings);
}

void TerminalLine::Send(std::string_view bytes, Millis patience) {
  TimePoint giveUpAt = SteadyClock::now() + patience;
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      // Progress renews the patience, so it limits each stall and not the whole call.
      giveUpAt = SteadyClock::now() + patience;
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno != EAGAIN) throw std::system_error(errno, std::generic_category(), "write");
    pollfd room{.fd = fd_, .events = POLLOUT, .revents = 0};
    if (::poll(&room, 1, TimeoutMs(giveUpAt)) == 0) throw std::runtime_error("the line takes no more bytes");
  }
}

bool TerminalLine::WaitFor(std::string_view text, TimePoint deadline) {
  for (;;) {
    // Searches from the last match, not from the newest bytes, so a text split over two reads is
    // still found.
    const std::size_t at = received_.find(text, matchEnd_);
    if (at != std::string::npos) {
      matchEnd_ = at + text.size();
      return true;
    }
    if (lost_ || !Receive(deadline)) return false;
  }
}

void TerminalLine::Listen(TimePoint until) {
  while (!lost_ && SteadyClock::now() < until) Receive(until);
}

bool TerminalLine::Receive(TimePoint deadline) {
  pollfd input{.fd = fd_, .events = POLLIN, .revents = 0};
  int ready;
  while ((ready = ::poll(&input, 1, TimeoutMs(deadline))) < 0) {
    if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "poll");
  }
  if (ready == 0) return false;
  bool got = false;
  char buffer[4096];
  for (;;) {
    const ssize_t count = ::read(fd_, buffer, sizeof buffer);
    if (count > 0) {
      received_.append(buffer, static_cast<std::size_t>(count));
      if (sink_) sink_->write(buffer, count).flush();
      got = true;
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    // A read of nothing, or EIO, is the other side gone; EAGAIN is all read for now.
    if (count == 0 || errno != EAGAIN) lost_ = true;
    // Bytes read just before the loss still count as true, so WaitFor searches them before it
    // gives up.
    return got;
  }
}

}  // namespace modemsim
