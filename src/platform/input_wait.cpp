#include "platform/input_wait.h"

#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/serial_port.h"
#include "platform/signals.h"

namespace platform {

void WaitForInput(Clock& clock, Keyboard* keyboard, SerialPort* line, int timeoutMs) {
  if (EndingSignalPending()) return;  // its check ends the program without waiting first
  std::vector<pollfd> fds;
  if (keyboard != nullptr) {
    if (const int held = keyboard->HeldKeyDelayMs(); held >= 0) timeoutMs = std::min(timeoutMs, held);
    if (keyboard->PollFd() >= 0) fds.push_back({keyboard->PollFd(), POLLIN, 0});
  }
  bool lineWatched = line != nullptr && line->PollFd() >= 0;
  // A signal ends a wait on real devices at once (the fakes' waits are instant anyway).
  const bool wakeWatched = (!fds.empty() || lineWatched) && SignalWakeFd() >= 0;
  if (wakeWatched) fds.insert(fds.begin(), {SignalWakeFd(), POLLIN, 0});
  if (lineWatched) fds.push_back({line->PollFd(), POLLIN, 0});
  const std::int64_t deadline = clock.SteadyMs() + timeoutMs;
  for (;;) {
    if (fds.empty()) {
      clock.Sleep(std::max(timeoutMs, 1));
      return;
    }
    if (::poll(fds.data(), fds.size(), timeoutMs) <= 0) return;  // the time is up, or a signal came
    if (wakeWatched && (fds.front().revents & POLLIN)) {
      SettleWake();
      return;
    }
    // A line whose other side has gone stays readable for good: its carrier watch reports it,
    // and the rest of this wait goes on without it.
    if (!lineWatched || !(fds.back().revents & (POLLHUP | POLLERR | POLLNVAL))) return;
    if (std::any_of(fds.begin(), fds.end() - 1, [](const pollfd& p) { return (p.revents & POLLIN) != 0; })) return;
    fds.pop_back();
    lineWatched = false;
    timeoutMs = static_cast<int>(std::max<std::int64_t>(0, deadline - clock.SteadyMs()));
  }
}

}  // namespace platform
