#pragma once
// The sysop's terminal as both programs use it: by default the keyboard on standard input and the
// local console on standard output, drawn through the renderer when standard output is a
// terminal and headless otherwise. The door can put it on a terminal of its own instead (when
// standard input and output are the caller's line), or nowhere. Started and stopped in the order
// that leaves the terminal as it was.
#include <memory>

#include "platform/local_console.h"
#include "platform/terminal_keyboard.h"

namespace platform {

class Clock;

// Where the local screen and keyboard are.
struct ConsolePlace {
  enum class Kind { kStandard, kTerminal, kNowhere };
  Kind kind = Kind::kStandard;
  int fd = -1;  // kTerminal: the terminal the program opened, for keys and screen

  static ConsolePlace Standard() { return {}; }
  static ConsolePlace Terminal(int fd) { return {Kind::kTerminal, fd}; }
  // No screen on any terminal (the model is still kept) and no local keys.
  static ConsolePlace Nowhere() { return {Kind::kNowhere, -1}; }
};

class LocalTerminal {
 public:
  // Key delays are measured on `clock`.
  explicit LocalTerminal(const Clock& clock, ConsolePlace place = ConsolePlace::Standard());
  ~LocalTerminal();
  LocalTerminal(const LocalTerminal&) = delete;
  LocalTerminal& operator=(const LocalTerminal&) = delete;

  LocalConsole& Console() { return *console_; }
  // The local keyboard; none when the console is nowhere.
  TerminalKeyboard* Keyboard() { return keyboard_.get(); }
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
