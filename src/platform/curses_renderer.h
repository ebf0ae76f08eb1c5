#pragma once
// Draws a TextScreen on the terminal of standard output through ncurses, the one module that uses
// it. Each frame is diffed against a shadow copy of the last one, so only changed cells are
// handed to ncurses; CP437 is shown through Unicode and PC colours as terminal colours.
#include <array>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/text_screen.h"

struct screen;  // ncurses' SCREEN

namespace platform {

class CursesRenderer {
 public:
  // True when standard output is a terminal that ncurses can drive.
  static bool Available();

  CursesRenderer();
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
