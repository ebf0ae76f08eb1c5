#include "tui/console.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

namespace tui {

Key Console::ReadKey() {
  const std::uint8_t first = ReadByte();
  return first == 0 ? Key::Extended(ReadByte()) : Key::Plain(first);
}

std::uint8_t Console::ReadByte() {
  while (!keyboard_.KeyWaiting()) {
    if (idle_) idle_();
    if (present_) present_();
    WaitForInput();
  }
  return keyboard_.ReadKey();
}

// Sleeps until input may be there, a key the keyboard holds back (a lone Esc) is due, or the
// clock reaches its next second, so the idle routine's clock moves on time.
void Console::WaitForInput() {
  int timeoutMs = 1000 - clock_.Now().millisecond;
  if (const int held = keyboard_.HeldKeyDelayMs(); held >= 0) timeoutMs = std::min(timeoutMs, held);
  const int fd = keyboard_.PollFd();
  if (fd < 0) {
    clock_.Sleep(timeoutMs);
    return;
  }
  pollfd watch{fd, POLLIN, 0};
  while (::poll(&watch, 1, timeoutMs) < 0 && errno == EINTR) {
  }
}

void Console::Delay(int ms) {
  if (present_) present_();
  clock_.Sleep(ms);
}

void Console::Beep() {
  if (beep_) beep_();
}

}  // namespace tui
