#include "tui/console.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/input_wait.h"
#include "platform/run_error.h"
#include "platform/signals.h"

namespace tui {
namespace {

// Ctrl-C, a hang-up of the terminal or a termination request ends the editor through the single
// exit path, which gives the terminal back.
void EndOnPendingSignal() {
  if (const std::optional<platform::SignalEnd> end = platform::PendingSignalExit()) platform::Halt(end->exitCode);
}

}  // namespace

Key Console::ReadKey() {
  const std::uint8_t first = ReadByte();
  return first == 0 ? Key::Extended(ReadByte()) : Key::Plain(first);
}

std::uint8_t Console::ReadByte() {
  while (!keyboard_.KeyWaiting()) {
    EndOnPendingSignal();
    RunDueAction();
    if (idle_) idle_();
    if (present_) present_();
    WaitForInput();
  }
  return keyboard_.ReadKey();
}

// Sleeps until input may be there, a key the keyboard holds back (a lone Esc) is due, a signal
// comes (a resize among them), an action is due, or the clock reaches its next second, so the
// idle routine's clock moves on time.
void Console::WaitForInput() {
  int timeoutMs = 1000 - clock_.Now().millisecond;
  if (dueAction_) timeoutMs = static_cast<int>(std::clamp<std::int64_t>(dueAtMs_ - clock_.SteadyMs(), 0, timeoutMs));
  platform::WaitForInput(clock_, &keyboard_, nullptr, timeoutMs);
}

void Console::After(int ms, std::function<void()> action) {
  dueAction_ = std::move(action);
  dueAtMs_ = clock_.SteadyMs() + ms;
}

void Console::RunDueAction() {
  if (!dueAction_ || clock_.SteadyMs() < dueAtMs_) return;
  std::exchange(dueAction_, nullptr)();
}

void Console::Delay(int ms) {
  if (present_) present_();
  clock_.Sleep(ms);
  EndOnPendingSignal();
}

void Console::Beep() {
  if (beep_) beep_();
}

}  // namespace tui
