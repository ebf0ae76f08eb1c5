#pragma once
// A real terminal for the programs: a tmux server of its own with one window running a shell
// command, keys typed into it as a person would, the screen read back as tmux shows it, the window
// resized. The terminal's modes (stty -g) are recorded just before the command starts and just
// after it ends, and the exit status is shown on the screen, which stays open to be read.
#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace testsupport {

// Text in single quotes for a shell.
std::string ShellQuoted(const std::string& text);

class TmuxTerminal {
 public:
  // Runs `command` (shell text) in `dir` on a terminal of the given size and type.
  TmuxTerminal(const std::string& dir, const std::string& command, int cols, int rows,
               const std::string& term = "tmux-256color");
  ~TmuxTerminal();
  TmuxTerminal(const TmuxTerminal&) = delete;
  TmuxTerminal& operator=(const TmuxTerminal&) = delete;

  // Keys by tmux's names (Down, F10, C-c, M-r) and text as typed.
  void Keys(const std::string& keys);
  void Text(const std::string& text);
  void Resize(int cols, int rows);
  // The rows the screen shows, as text, or with their colour and attribute sequences.
  std::vector<std::string> Screen();
  std::vector<std::string> ScreenWithAttributes();
  // The same, each row with all the colour and attribute sequences in force in it (a capture of
  // the whole screen leaves out those the row above set already), so rows compare on their own.
  std::vector<std::string> RowsWithAttributes();
  // Where the cursor stands: row and column, from 1.
  std::pair<int, int> Cursor();
  // Row n (from 1) of the screen, or empty.
  std::string Row(int n);
  // Everything the pane shows and has scrolled away.
  std::string AllText();
  // The program's exit status once it has ended, else -1.
  int ExitStatus();
  bool Ended() { return ExitStatus() >= 0; }
  // The process the command started (the program), or -1 while there is none.
  pid_t ProgramPid();
  // The terminal's modes as stty -g gave them before the command and after it.
  std::string ModesBefore() const;
  std::string ModesAfter() const;

  // Waits up to twenty seconds for the condition; the program runs on its own clock meanwhile.
  bool WaitFor(const std::function<bool()>& condition);
  bool WaitForText(int row, const std::string& text);

 private:
  std::string Run(const std::string& args);
  std::vector<std::string> Capture(const std::string& options);

  TempDir records_;
  std::string tmux_;
};

}  // namespace testsupport
