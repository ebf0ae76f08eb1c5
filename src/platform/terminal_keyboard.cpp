#include "platform/terminal_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/clock.h"
#include "platform/syscalls.h"

namespace platform {

TerminalKeyboard::TerminalKeyboard(const Clock& clock, int fd) : clock_(clock), fd_(fd) {}

// Reads what is there without blocking: poll first, then one read, so standard input is never
// switched to non-blocking (that flag would be shared with the shell that started the door).
void TerminalKeyboard::ReadAvailable() {
  if (atEnd_) return;
  pollfd entry{fd_, POLLIN, 0};
  if (::poll(&entry, 1, 0) <= 0) return;
  if (entry.revents & POLLNVAL) {  // no standard input at all
    atEnd_ = true;
    return;
  }
  char buffer[256];
  ssize_t n;
  do n = Sys().read(fd_, buffer, sizeof buffer);
  while (n < 0 && errno == EINTR);
  if (n <= 0) {
    atEnd_ = n == 0 || errno != EAGAIN;
    return;
  }
  decoder_.Feed({buffer, static_cast<std::size_t>(n)}, clock_.SteadyMs());
}

bool TerminalKeyboard::AwaitInput(int ms) {
  if (atEnd_) return false;
  pollfd entry{fd_, POLLIN, 0};
  const int ready = ::poll(&entry, 1, ms);
  if (ready < 0) return errno == EINTR;  // a signal: the caller reckons the time left again
  if (ready == 0) return false;
  ReadAvailable();
  return !atEnd_;
}

bool TerminalKeyboard::KeyWaiting() {
  if (!decoder_.KeyReady()) ReadAvailable();
  decoder_.Expire(clock_.SteadyMs());
  return decoder_.KeyReady();
}

std::uint8_t TerminalKeyboard::ReadKey() { return KeyWaiting() ? decoder_.TakeKey() : 0; }

bool TerminalKeyboard::TakeRedrawRequest() { return decoder_.TakeRedrawRequest(); }

int TerminalKeyboard::HeldKeyDelayMs() {
  return static_cast<int>(decoder_.DelayMs(clock_.SteadyMs()));
}

}  // namespace platform
