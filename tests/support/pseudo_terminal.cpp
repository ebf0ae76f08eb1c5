/*
 * Opens the master side of a pseudo-terminal as the test's end of a line, while a program opens
 * the other side by its name. Sending repeats until the last byte is written; receiving polls, so
 * a silent line ends the read by timeout instead of blocking the test.
 */
#include "support/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace testsupport {

PseudoTerminal::PseudoTerminal(Modes modes) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) throw std::runtime_error("no pseudo-terminal");
  name_ = ::ptsname(master_);
  // Leaving here keeps the kernel's defaults, such as echo and line editing, which cfmakeraw turns
  // off below.
  if (modes == Modes::kAsCreated) return;
  termios t{};
  ::tcgetattr(master_, &t);
  ::cfmakeraw(&t);
  ::tcsetattr(master_, TCSANOW, &t);
}

PseudoTerminal::~PseudoTerminal() { Close(); }

void PseudoTerminal::Close() {
  // The descriptor is -1 after the first call, so the destructor does nothing after an explicit
  // Close.
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

termios PseudoTerminal::Settings() const {
  termios t{};
  ::tcgetattr(master_, &t);
  return t;
}

void PseudoTerminal::Apply(const termios& settings) { ::tcsetattr(master_, TCSANOW, &settings); }

void PseudoTerminal::Resize(int rows, int cols) {
  const winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
  ::ioctl(master_, TIOCSWINSZ, &size);
}

void PseudoTerminal::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n <= 0) throw std::runtime_error("write to pseudo-terminal failed");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::string PseudoTerminal::Received(int ms) {
  std::string out;
  pollfd entry{master_, POLLIN, 0};
  while (::poll(&entry, 1, ms) > 0 && (entry.revents & POLLIN)) {
    char buffer[256];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
    ms = 50;
  }
  return out;
}

std::string PseudoTerminal::ReceiveUntil(std::string_view text, int ms) {
  // The deadline is looked at only between calls of Received, so the wait can overrun it.
  // Searching all of out finds a text that came in two pieces.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  std::string out;
  while (out.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) out += Received(100);
  return out;
}

// Down to single bytes, and until the terminal has stayed full for a while: the kernel moves
// what was written on to the other side in steps of its own, which make room again.
void FillTerminal(const std::string& device) {
  // Non-blocking, so that a full terminal makes write fail instead of stopping the test here.
  const int writer = ::open(device.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
  if (writer < 0) throw std::runtime_error("cannot open " + device);
  const std::string block(4096, 'f');
  // Full means twenty rounds in a row that took nothing, 10 ms apart; one byte taken starts the
  // count again.
  for (int full = 0; full < 20;) {
    bool took = false;
    for (std::size_t size = block.size(); size > 0; size /= 2)
      while (::write(writer, block.data(), size) > 0) took = true;
    full = took ? 0 : full + 1;
    ::poll(nullptr, 0, 10);
  }
  ::close(writer);
}

}  // namespace testsupport
