#pragma once
// Draws a TextScreen on a terminal through ncurses, the one module that uses it. Each frame is
// diffed against a shadow copy of the last one, so only changed cells are handed to ncurses;
// CP437 is shown in the terminal's character set and PC colours as terminal colours. A terminal
// one row short of the screen shows it compact (every row but one the program chooses) when the
// program gives a compact view; a smaller one shows a notice to make it larger instead, until a
// resize makes room.
#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console_charset.h"
#include "platform/key_decoder.h"
#include "platform/terminal_type.h"
#include "platform/text_screen.h"

struct screen;  // ncurses' SCREEN

namespace platform {

class CursesRenderer {
 public:
  // Whether ncurses can drive the terminal on `outFd` as the type the environment variable
  // `typeVariable` names, and with which description.
  static TerminalType Probe(int outFd, const std::string& typeVariable = "TERM");

  // Draws on `outFd` with the description `type` names, in `charset`, the set of the program's
  // LC_CTYPE; the terminal's modes are the caller's.
  CursesRenderer(const TerminalType& type, const ConsoleCharset& charset, int inFd, int outFd);
  ~CursesRenderer();
  CursesRenderer(const CursesRenderer&) = delete;
  CursesRenderer& operator=(const CursesRenderer&) = delete;

  // Draws the cells that changed since the last frame and places the cursor.
  void Draw(const TextScreen& screen);
  // Which row of the screen a terminal one row short of it leaves out, asked at every Draw; the
  // rows below it move up by one. Without one such a terminal shows the notice.
  using CompactView = std::function<int(const TextScreen&)>;
  void SetCompactView(CompactView rowLeftOut);
  // The terminal's size has changed: the next Draw takes the new size and repaints everything.
  void Resize();
  // The next Draw repaints everything, whatever the terminal shows now.
  void Invalidate();
  void Bell();
  // Gives the terminal back (for a shell) and takes it again; the next Draw repaints everything.
  // A terminal that drew on its alternate screen gets the text of `shown` printed on its own
  // screen, so what the program wrote last (the shell's instructions) stays in sight.
  void Suspend(const TextScreen& shown);
  void Resume();
  // CP437 text as the terminal shows it, for writing on it outside the full-screen mode; CR, LF,
  // BS and BEL stay the controls they are.
  std::string TextForTerminal(std::string_view cp437) const;

  bool HasColour() const { return colour_; }
  int Rows() const;
  int Cols() const;
  bool LargeEnough() const;
  // The terminal shows the screen compact, one row left out.
  bool Compact() const;
  // The key sequences the terminal's description names, for the keyboard decoder.
  std::vector<KeySequence> TerminalKeys() const;

 private:
  void DrawCell(int row, int col, const Cell& cell);
  wchar_t Glyph(std::uint8_t ch, unsigned* attrs) const;
  void DrawTooSmallNotice();
  int SmallestRows() const;

  int outFd_;
  const ConsoleCharset& charset_;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
  ::screen* screen_ = nullptr;
  bool colour_ = false;
  bool sixteenColours_ = false;
  bool suspended_ = false;
  bool shadowValid_ = false;
  bool resized_ = false;
  bool noticeShown_ = false;
  CompactView compactView_;
  // What each terminal row shows, by terminal row.
  std::array<Cell, TextScreen::kRows * TextScreen::kCols> shadow_{};
  int shadowCursorRow_ = 0;
  int shadowCursorCol_ = 0;
};

}  // namespace platform
