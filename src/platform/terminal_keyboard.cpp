#include "platform/terminal_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/clock.h"
#include "platform/syscalls.h"

namespace platform {
namespace {

// Raw keys with one exception: ISIG stays on for Ctrl-C alone, which is the sysop's Ctrl-Break
// (SIGINT); the suspend and quit characters are switched off so they arrive as keys.
termios RawKeyboard(termios t) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  t.c_lflag |= ISIG;
  t.c_cc[VQUIT] = _POSIX_VDISABLE;
  t.c_cc[VSUSP] = _POSIX_VDISABLE;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

}  // namespace

TerminalKeyboard::TerminalKeyboard(const Clock& clock, int fd) : clock_(clock), fd_(fd) {
  isTerminal_ = ::isatty(fd_) == 1 && ::tcgetattr(fd_, &original_) == 0;
  Resume();
}

TerminalKeyboard::~TerminalKeyboard() { Suspend(); }

void TerminalKeyboard::Suspend() {
  if (isTerminal_) ::tcsetattr(fd_, TCSAFLUSH, &original_);
}

void TerminalKeyboard::Resume() {
  if (!isTerminal_) return;
  const termios raw = RawKeyboard(original_);
  ::tcsetattr(fd_, TCSAFLUSH, &raw);
}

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

bool TerminalKeyboard::KeyWaiting() {
  if (!decoder_.KeyReady()) ReadAvailable();
  decoder_.Expire(clock_.SteadyMs());
  return decoder_.KeyReady();
}

std::uint8_t TerminalKeyboard::ReadKey() { return KeyWaiting() ? decoder_.TakeKey() : 0; }

int TerminalKeyboard::HeldKeyDelayMs() {
  return static_cast<int>(decoder_.DelayMs(clock_.SteadyMs()));
}

}  // namespace platform
