#include "platform/console_output.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/clock.h"

namespace platform {
namespace {

// A description of the terminal of its own, so that O_NONBLOCK stays off the inherited one; the
// inherited descriptor when that cannot be (a file, a pipe: they are written as they are).
int NonBlockingCopy(int fd) {
  char name[256];
  if (::isatty(fd) != 1 || ::ttyname_r(fd, name, sizeof name) != 0) return -1;
  return ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

}  // namespace

ConsoleOutput::ConsoleOutput(const Clock& clock, int fd) : clock_(clock), fd_(NonBlockingCopy(fd)) {
  ownFd_ = fd_ >= 0;
  if (!ownFd_) fd_ = fd;
}

ConsoleOutput::~ConsoleOutput() {
  if (ownFd_) ::close(fd_);
}

void ConsoleOutput::Write(std::string_view bytes) {
  if (dropped_ || (bytes.empty() && queued_.empty())) return;
  if (queued_.empty()) waitingSinceMs_ = clock_.SteadyMs();
  queued_.append(bytes);
  Push();
}

void ConsoleOutput::Push() {
  while (!queued_.empty()) {
    const ssize_t n = ::write(fd_, queued_.data(), queued_.size());
    if (n > 0) {
      queued_.erase(0, static_cast<std::size_t>(n));
      waitingSinceMs_ = clock_.SteadyMs();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;
    queued_.clear();  // a closed output must not end the program
    return;
  }
  if (!queued_.empty() && clock_.SteadyMs() - waitingSinceMs_ >= kStallMs) Drop();
}

void ConsoleOutput::Drain() {
  while (!dropped_ && !queued_.empty()) {
    const std::int64_t left = waitingSinceMs_ + kStallMs - clock_.SteadyMs();
    pollfd entry{fd_, POLLOUT, 0};
    const int ready = left > 0 ? ::poll(&entry, 1, static_cast<int>(left)) : 0;
    if (ready == 0) {
      Drop();
      return;
    }
    if (ready < 0 && errno != EINTR) {
      queued_.clear();
      return;
    }
    Push();
  }
}

void ConsoleOutput::Drop() {
  dropped_ = true;
  queued_.clear();
}

}  // namespace platform
