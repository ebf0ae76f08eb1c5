#include "platform/terminal_modes.h"

#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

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

// At once, and what was typed but not read is dropped: TCSAFLUSH would first wait for the
// output to be taken, which a terminal nobody reads never does.
void SetModes(int fd, const termios& modes) {
  while (::tcsetattr(fd, TCSANOW, &modes) != 0 && errno == EINTR) {
  }
  ::tcflush(fd, TCIFLUSH);
}

}  // namespace

TerminalModes::TerminalModes(int inFd, int outFd) {
  for (int fd : {inFd, outFd}) {
    termios modes{};
    if (::isatty(fd) != 1 || ::tcgetattr(fd, &modes) != 0) continue;
    // Taken before the push, so it is the new entry's index; with inFd equal to outFd it ends as
    // 1.
    if (fd == inFd) keyboardIndex_ = static_cast<int>(found_.size());
    found_.push_back({fd, modes});
  }
  Raw();
}

TerminalModes::~TerminalModes() { Restore(); }

void TerminalModes::Raw() {
  if (KeyboardIsTerminal()) {
    const Found& keyboard = found_[static_cast<std::size_t>(keyboardIndex_)];
    // Starts from the noted modes, so Raw can follow Restore repeatedly.
    SetModes(keyboard.fd, RawKeyboard(keyboard.modes));
  }
}

// In reverse order, so that where both descriptors are the same terminal the keyboard's modes
// as found are the last ones set.
void TerminalModes::Restore() {
  for (auto it = found_.rbegin(); it != found_.rend(); ++it) SetModes(it->fd, it->modes);
}

}  // namespace platform
