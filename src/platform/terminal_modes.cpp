#include "platform/terminal_modes.h"

#include <unistd.h>

#include <cerrno>

#include "platform/tty_port.h"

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
    (fd == inFd && keyboardIndex_ < 0 ? keyboardIndex_ : outputIndex_) = static_cast<int>(found_.size());
    found_.push_back({fd, modes});
  }
  sameTerminal_ = keyboardIndex_ >= 0 && outputIndex_ >= 0 && (inFd == outFd || SameTerminal(inFd, outFd));
  Raw();
}

void TerminalModes::DrawnOutput() {
  drawnOutput_ = true;
  Raw();
}

TerminalModes::~TerminalModes() { Restore(); }

void TerminalModes::Raw() {
  auto untranslated = [this](termios t) {
    if (drawnOutput_) t.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    return t;
  };
  if (KeyboardIsTerminal()) {
    const Found& keyboard = found_[static_cast<std::size_t>(keyboardIndex_)];
    const termios raw = RawKeyboard(keyboard.modes);
    SetModes(keyboard.fd, sameTerminal_ ? untranslated(raw) : raw);
  }
  if (outputIndex_ >= 0 && !sameTerminal_ && drawnOutput_) {
    const Found& output = found_[static_cast<std::size_t>(outputIndex_)];
    SetModes(output.fd, untranslated(output.modes));
  }
}

// In reverse order, so that where both descriptors are the same terminal the keyboard's modes
// as found are the last ones set.
void TerminalModes::Restore() {
  for (auto it = found_.rbegin(); it != found_.rend(); ++it) SetModes(it->fd, it->modes);
}

}  // namespace platform
