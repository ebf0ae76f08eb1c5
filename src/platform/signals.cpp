#include "platform/signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>

namespace platform {
namespace {

// All are touched by the handlers, so they are lock-free atomics (async-signal-safe).
std::atomic<int> pendingSignal{0};
std::atomic<bool> resizePending{false};
std::atomic<bool> endingHeld{false};  // only the program's own thread changes it
std::atomic<int> wakeRead{-1};
std::atomic<int> wakeWrite{-1};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

void WakeWaits() {
  const int fd = wakeWrite.load();
  if (fd >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(fd, &byte, 1);  // a full pipe is awake already
  }
}

extern "C" void RecordSignal(int signo) {
  const int savedErrno = errno;
  int none = 0;
  pendingSignal.compare_exchange_strong(none, signo);  // the first signal decides the exit code
  WakeWaits();
  errno = savedErrno;
}

extern "C" void RecordResize(int) {
  const int savedErrno = errno;
  resizePending.store(true);
  WakeWaits();
  errno = savedErrno;
}

void DrainWakePipe() {
  const int fd = wakeRead.load();
  if (fd < 0) return;
  char buffer[64];
  while (::read(fd, buffer, sizeof buffer) > 0) {
  }
}

int ExitCodeFor(int signo) { return signo == SIGHUP ? kSignalHangUpExit : kSignalBreakExit; }

}  // namespace

void InstallSignalHandlers() {
  if (wakeRead.load() < 0) {
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
      wakeRead.store(fds[0]);
      wakeWrite.store(fds[1]);
    }
  }
  struct sigaction action{};
  action.sa_handler = RecordSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocking wait must come back and look
  for (int signo : {SIGINT, SIGHUP, SIGTERM}) ::sigaction(signo, &action, nullptr);
  struct sigaction resize{};
  resize.sa_handler = RecordResize;
  sigemptyset(&resize.sa_mask);
  resize.sa_flags = SA_RESTART;  // only a wait needs to look, and the wake pipe ends it
  ::sigaction(SIGWINCH, &resize, nullptr);
  struct sigaction ignore{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
}

std::optional<SignalEnd> PendingSignalExit() {
  // Drain first: a signal arriving between the two steps then leaves its flag set for next time.
  DrainWakePipe();
  const int signo = pendingSignal.exchange(0);
  if (signo == 0) return std::nullopt;
  return SignalEnd{ExitCodeFor(signo), signo == SIGTERM};
}

bool TakeTerminalResize() { return resizePending.exchange(false); }

bool EndingSignalPending() { return !endingHeld.load() && pendingSignal.load() != 0; }

EndingSignalsHeld::EndingSignalsHeld() { endingHeld.store(true); }
EndingSignalsHeld::~EndingSignalsHeld() { endingHeld.store(false); }

void SettleWake() {
  if (!EndingSignalPending()) DrainWakePipe();
}

int SignalWakeFd() { return wakeRead.load(); }

bool SleepUnlessSignalled(int ms) {
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + milliseconds(ms);
  while (true) {
    if (EndingSignalPending()) return false;
    const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
    if (left <= 0) return true;
    pollfd wake{wakeRead.load(), POLLIN, 0};
    const int rc = ::poll(&wake, wake.fd >= 0 ? 1 : 0, static_cast<int>(left));
    // A wake byte without a pending signal is left over from a signal already handed out, or
    // comes from one that is held.
    if (rc > 0 && !EndingSignalPending()) DrainWakePipe();
  }
}

}  // namespace platform
