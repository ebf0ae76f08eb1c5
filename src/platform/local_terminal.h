#pragma once
// The sysop's terminal as both programs use it: the keyboard on standard input and the local
// console on standard output, drawn through the renderer when standard output is a terminal and
// headless otherwise. Started and stopped in the order that leaves the terminal as it was.
#include <memory>

#include "platform/local_console.h"
#include "platform/terminal_keyboard.h"

namespace platform {

class Clock;

class LocalTerminal {
 public:
  // Key delays are measured on `clock`.
  explicit LocalTerminal(const Clock& clock);
  ~LocalTerminal();
  LocalTerminal(const LocalTerminal&) = delete;
  LocalTerminal& operator=(const LocalTerminal&) = delete;

  LocalConsole& Console() { return *console_; }
  TerminalKeyboard& Keyboard() { return *keyboard_; }
  // The console draws on a real terminal (else it is headless).
  bool Drawn() const { return drawn_ != nullptr; }
  // Gives the terminal to another program (a shell) with what the screen showed last left in
  // sight, and takes it back, redrawing the whole screen.
  void Suspend();
  void Resume();

 private:
  std::unique_ptr<TerminalKeyboard> keyboard_;
  std::unique_ptr<LocalConsole> console_;
  TerminalConsole* drawn_ = nullptr;
};

}  // namespace platform
