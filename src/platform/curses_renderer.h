#pragma once
// Draws a TextScreen on a terminal (standard output, or one the program opened) through ncurses, the one module that uses
// it. Each frame is diffed against a shadow copy of the last one, so only changed cells are
// handed to ncurses; CP437 is shown through Unicode and PC colours as terminal colours.
#include <array>
#include <cstdio>
#include <unistd.h>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/text_screen.h"

struct screen;  // ncurses' SCREEN

namespace platform {

class CursesRenderer {
 public:
  // True when the descriptor is a terminal that ncurses can drive.
  static bool Available(int fd = STDOUT_FILENO);

  // Draws on `outFd`; the keyboard of `inFd` is read by the program's own decoder.
  explicit CursesRenderer(int inFd = STDIN_FILENO, int outFd = STDOUT_FILENO);
  ~CursesRenderer();
  CursesRenderer(const CursesRenderer&) = delete;
  CursesRenderer& operator=(const CursesRenderer&) = delete;

  // Draws the cells that changed since the last frame and places the cursor.
  void Draw(const TextScreen& screen);
  void Bell();
  // Gives the terminal back (for a shell) and takes it again; the next Draw repaints everything.
  // A terminal that drew on its alternate screen gets the text of `shown` printed on its own
  // screen, so what the program wrote last (the shell's instructions) stays in sight.
  void Suspend(const TextScreen& shown);
  void Resume();

  bool HasColour() const { return colour_; }
  int Rows() const;
  int Cols() const;
  // The key sequences the terminal's description names, for the keyboard decoder.
  std::vector<KeySequence> TerminalKeys() const;

 private:
  void DrawCell(int row, int col, const Cell& cell);

  std::FILE* out_ = nullptr;
  std::FILE* in_ = nullptr;
  bool ownStreams_ = false;  // streams of a terminal the program opened, closed with the renderer
  ::screen* screen_ = nullptr;
  bool colour_ = false;
  bool sixteenColours_ = false;
  bool suspended_ = false;
  bool shadowValid_ = false;
  std::array<Cell, TextScreen::kRows * TextScreen::kCols> shadow_{};
  int shadowCursorRow_ = 0;
  int shadowCursorCol_ = 0;
};

}  // namespace platform
