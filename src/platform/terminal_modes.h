#pragma once
// The one owner of the sysop's terminal modes. It notes them as it finds them at start, puts the
// keyboard into raw mode for the program, and gives the terminal back exactly as found: at the
// end (whatever ends the program, since every end unwinds to its owner) and around a shell.
#include <termios.h>

#include <vector>

namespace platform {

class TerminalModes {
 public:
  // The keyboard reads `inFd` and the screen is drawn on `outFd`; either may be no terminal,
  // and both may be the same one.
  TerminalModes(int inFd, int outFd);
  ~TerminalModes();
  TerminalModes(const TerminalModes&) = delete;
  TerminalModes& operator=(const TerminalModes&) = delete;

  // The keyboard in raw mode: no echo, no line editing, no translation; Ctrl-C still raises
  // SIGINT (the sysop's Ctrl-Break), the suspend and quit characters arrive as keys.
  void Raw();
  // The screen is drawn on the output: a line end written goes out as it is (no CR added), as
  // a full-screen program expects; in force from now on and after each Raw().
  void DrawnOutput();
  // Every terminal back in the modes it had at start.
  void Restore();
  bool KeyboardIsTerminal() const { return keyboardIndex_ >= 0; }

 private:
  struct Found {
    int fd;
    termios modes;
  };
  std::vector<Found> found_;
  int keyboardIndex_ = -1;
  int outputIndex_ = -1;
  bool sameTerminal_ = false;  // the keyboard reads the terminal the output is on
  bool drawnOutput_ = false;
};

}  // namespace platform
