#include "doorkit/time_keeping.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "doorkit/devices.h"
#include "doorkit/exit_codes.h"
#include "doorkit/fossil.h"
#include "doorkit/node_status.h"
#include "doorkit/session.h"
#include "doorkit/status_line.h"
#include "platform/clock.h"
#include "platform/input_wait.h"
#include "platform/key_codes.h"
#include "platform/local_console.h"
#include "platform/run_error.h"
#include "platform/signals.h"

namespace doorkit {
namespace {

constexpr int kSlotSeconds = 5;
// The periodic check's interval: the local screen is drawn at most this often while output runs.
constexpr std::int64_t kPresentIntervalMs = 50;

// Ctrl-Break, a hang-up of the caller's line or a termination request since the last check.
void EndOnPendingSignal() {
  const std::optional<platform::SignalEnd> end = platform::PendingSignalExit();
  if (!end) return;
  DiscardQueuedOutput();
  if (end->exitCode == platform::kSignalHangUpExit) Session().LocalMode = true;  // as for a lost carrier
  if (end->terminated) platform::HaltOnTermination(end->exitCode);
  platform::Halt(end->exitCode);
}

}  // namespace

void DoorTick() {
  DoorSession& s = Session();
  // Once the program is ending, a minute boundary or a dropped line during the closing banner must
  // not replace the result the door is ending with.
  if (s.Ending) return;
  EndOnPendingSignal();
  const platform::DateTime now = KitClock().Now();
  const auto slot = static_cast<std::uint16_t>((now.minute * 60 + now.second) / kSlotSeconds);
  if (slot != s.LastSlotStamp) {
    s.LastSlotStamp = slot;
    if (s.CheckOnlineMessages) CheckOnlineMessage();
    CheckRaxit();  // the bulletin board's exit semaphore: exit code 8 when its test is on
    if (s.StatusLineOn) DrawStatusLine();
  }
  const auto minute = static_cast<std::uint16_t>(now.hour * 60 + now.minute);
  if (minute != s.LastMinuteStamp) {
    s.LastMinuteStamp = minute;
    MinuteTick();
  }
  if (!s.LocalMode && !CarrierDetect()) {
    s.LocalMode = true;  // first, so nothing more goes to the caller
    platform::Halt(exit_code::kCarrierLost);
  }
  if (KitClock().SteadyMs() >= s.NextPresentMs) PresentLocalScreen();
}

void PresentLocalScreen() {
  Session().NextPresentMs = KitClock().SteadyMs() + kPresentIntervalMs;
  KitConsole().Present();
}

void MinuteTick() {
  DoorSession& s = Session();
  AdjustTimeLeft(-1);
  if (s.StatusLineOn) DrawStatusLine();
  if (s.TimeLeft < 3) s.OnTimeLow();
  if (s.TimeLeft < 1) {
    DiscardQueuedOutput();
    platform::Halt(exit_code::kTimeLimit);
  }
  if (s.LocalMode || !s.Waiting) return;
  --s.IdleCount;
  if (s.IdleCount == 1) ComSendChar(platform::ascii::kBel);
  if (s.IdleCount == 0) {
    DiscardQueuedOutput();
    ComSendText({"\a\a\a", 3});
    KitClock().Sleep(1000);
    platform::Halt(exit_code::kInactivity);
  }
}

void AdjustTimeLeft(int minutes) {
  constexpr int kMin = std::numeric_limits<std::int16_t>::min();
  constexpr int kMax = std::numeric_limits<std::int16_t>::max();
  Session().TimeLeft = static_cast<std::int16_t>(std::clamp(Session().TimeLeft + minutes, kMin, kMax));
}

void WaitForInput(bool watchLine) {
  platform::Clock& clock = KitClock();
  PresentLocalScreen();
  const int toNextSecond = 1000 - clock.Now().millisecond;
  platform::WaitForInput(clock, KitDevices().keyboard, watchLine ? KitDevices().port : nullptr, toNextSecond);
}

void KitExitHandler() {
  Session().Ending = true;
  // A signal from here on changes how the program ends, never what the exit routine does.
  const platform::EndingSignalsHeld held;
  KitConsole().Write("\x1b[0m");
  Session().OnExit();
}

}  // namespace doorkit
