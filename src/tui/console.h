#pragma once
// The screen kit's view of the local console: the text screen it draws on, keys read with an idle
// routine running while none is waiting, timed pauses, and the beep. Waiting never spins: it
// blocks on the keyboard (or sleeps on the clock) until a key comes, a signal, or the next clock
// second. A signal that ends the program (Ctrl-C, SIGTERM, SIGHUP) ends it from the wait through
// platform::Halt.
#include <cstdint>
#include <functional>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"

namespace tui {

// One key as the BIOS reports it: an ordinary byte, or an extended key's scan code.
struct Key {
  std::uint8_t code = 0;
  bool extended = false;

  static constexpr Key Plain(std::uint8_t c) { return {c, false}; }
  static constexpr Key Extended(std::uint8_t scanCode) { return {scanCode, true}; }
  constexpr bool Is(std::uint8_t c) const { return !extended && code == c; }
  constexpr bool IsExtended(std::uint8_t scanCode) const { return extended && code == scanCode; }
  constexpr bool IsPrintable() const { return !extended && code >= ' ' && code != platform::ascii::kDelete; }
  bool operator==(const Key&) const = default;
};

class Console {
 public:
  Console(platform::TextScreen& screen, platform::Keyboard& keyboard, platform::Clock& clock)
      : screen_(screen), keyboard_(keyboard), clock_(clock) {}

  platform::TextScreen& Screen() { return screen_; }
  platform::Clock& Clock() { return clock_; }

  // Runs while a key is awaited: before the first wait and after every wake-up.
  void SetIdle(std::function<void()> idle) { idle_ = std::move(idle); }
  // Shows the screen model on the real terminal; called before every wait.
  void SetPresent(std::function<void()> present) { present_ = std::move(present); }
  void SetBeep(std::function<void()> beep) { beep_ = std::move(beep); }

  Key ReadKey();
  platform::Keyboard& Keyboard() { return keyboard_; }
  // Runs `action` once when `ms` milliseconds have passed, at the latest while the next key is
  // awaited after that; a later call takes the place of one still due, and an empty action
  // cancels it.
  void After(int ms, std::function<void()> action);
  // Shows the screen, then waits ms milliseconds.
  void Delay(int ms);
  void Beep();

 private:
  std::uint8_t ReadByte();
  void WaitForInput();
  void RunDueAction();

  platform::TextScreen& screen_;
  platform::Keyboard& keyboard_;
  platform::Clock& clock_;
  std::function<void()> idle_;
  std::function<void()> present_;
  std::function<void()> beep_;
  std::function<void()> dueAction_;
  std::int64_t dueAtMs_ = 0;
};

}  // namespace tui
