#include "tui/console.h"

#include <optional>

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
    if (idle_) idle_();
    if (present_) present_();
    WaitForInput();
  }
  return keyboard_.ReadKey();
}

// Sleeps until input may be there, a key the keyboard holds back (a lone Esc) is due, a signal
// comes (a resize among them), or the clock reaches its next second, so the idle routine's clock
// moves on time.
void Console::WaitForInput() {
  platform::WaitForInput(clock_, &keyboard_, nullptr, 1000 - clock_.Now().millisecond);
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
