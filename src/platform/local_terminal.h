#pragma once
// The sysop's terminal as both programs use it: the keyboard on one descriptor and the local
// console on another (standard input and output unless the program names others), drawn through
// the renderer when the output is a terminal whose type can be drawn, as plain text on a terminal
// whose type cannot, and headless without a terminal; both in the character set of the program's
// locale (LC_CTYPE), in which the keys are read too. It owns
// the terminal's modes and gives everything back as it found it: the modes, the cursor, the
// colours, the terminal's own screen and the Alt key mode. Whatever ends the program, the
// terminal's answers still due are read first, so none reaches the shell.
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/console_charset.h"
#include "platform/local_console.h"
#include "platform/meta_escape.h"
#include "platform/terminal_keyboard.h"
#include "platform/terminal_modes.h"
#include "platform/terminal_type.h"

namespace platform {

class Clock;

class LocalTerminal {
 public:
  // Key delays are measured on `clock`; the environment variable `typeVariable` names the
  // terminal's type.
  LocalTerminal(const Clock& clock, int inFd = STDIN_FILENO, int outFd = STDOUT_FILENO,
                const std::string& typeVariable = "TERM");
  ~LocalTerminal();
  LocalTerminal(const LocalTerminal&) = delete;
  LocalTerminal& operator=(const LocalTerminal&) = delete;

  LocalConsole& Console() { return *console_; }
  TerminalKeyboard& Keyboard() { return *keyboard_; }
  // The character set of the terminal, which the locale names.
  const ConsoleCharset& Charset() const { return charset_; }
  // The console draws on a real terminal (else it is headless).
  bool Drawn() const { return drawn_ != nullptr; }
  // What the output's terminal type was found to be; a terminal output that is not drawn says why.
  const TerminalType& Type() const { return type_; }
  // How a drawn console shows the screen on a terminal one row short of it (see CursesRenderer).
  void SetCompactView(std::function<int(const TextScreen&)> rowLeftOut);
  // Gives the terminal to another program (a shell) with what the screen showed last left in
  // sight, and takes it back, redrawing the whole screen.
  void Suspend();
  void Resume();
  // Text (CP437, with CR LF) written on the terminal's own screen once the full-screen mode has
  // ended, so that it stays in sight after the program; a headless console has had it in its
  // byte stream already.
  void KeepAfterEnd(std::string_view text);

 private:
  void AskForMetaEscape();
  void TakeModeAnswer(int mode, int state);
  void CollectDueAnswers();

  const Clock& clock_;
  int outFd_;
  ConsoleCharset charset_;
  TerminalType type_;
  TerminalModes modes_;  // first in, last out: the modes are given back after everything else
  std::unique_ptr<TerminalKeyboard> keyboard_;
  std::unique_ptr<LocalConsole> console_;
  TerminalConsole* drawn_ = nullptr;
  MetaSendsEscape metaEscape_;
  std::string afterEnd_;
};

}  // namespace platform
