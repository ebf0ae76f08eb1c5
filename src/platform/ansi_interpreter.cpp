/*
 * Turns terminal output into writes on a TextScreen. Feed and FeedAbove hand bytes to the parser,
 * which calls back into the handlers here for text, control characters and escape sequences.
 * Colour sequences only change stored state, which Attribute folds into one PC attribute byte when
 * something is written or erased. The cursor lives in the screen, so handlers read it there and
 * move it through MoveCursor; rows and columns count from 1.
 */
#include "platform/ansi_interpreter.h"

#include <algorithm>

namespace platform {
namespace {

constexpr int kRows = TextScreen::kRows;
constexpr int kCols = TextScreen::kCols;
constexpr int kTabWidth = 8;

}  // namespace

AnsiInterpreter::AnsiInterpreter(TextScreen& screen) : screen_(screen) {}

// Blink is bit 7, the background bits 4 to 6, the foreground bits 0 to 3. Reverse swaps the
// colours but leaves the bold bit with the foreground: bold 7 on 0 becomes 78h.
std::uint8_t AnsiInterpreter::Attribute() const {
  int fg = fg_ | (bold_ ? 8 : 0);
  int bg = bg_;
  if (reverse_) {
    const int swapped = fg & 7;
    fg = bg | (fg & 8);
    bg = swapped;
  }
  // Comes after the swap, so that concealed text takes the background really shown.
  if (conceal_) fg = bg;
  return static_cast<std::uint8_t>((blink_ ? 0x80 : 0) | (bg << 4) | fg);
}

// Text goes where the cursor is; past column 80 the cursor moves to the next line at once, as the
// PC's teletype output does.
void AnsiInterpreter::Print(std::uint8_t ch) {
  const int row = screen_.CursorRow();
  const int col = screen_.CursorCol();
  screen_.Put(row, col, ch, Attribute());
  if (col < kCols) {
    MoveCursor(row, col + 1);
  } else {
    // The column is reset here because LineFeed keeps it.
    MoveCursor(row, 1);
    LineFeed();
  }
}

// The part of the run that fits on the cursor's row, with the same effect as printing it byte by
// byte: the cursor wraps after a character in column 80.
std::size_t AnsiInterpreter::PrintRun(std::string_view run) {
  const int row = screen_.CursorRow();
  const int col = screen_.CursorCol();
  // From column 78 there is room for 3: a run of 5 writes 3, wraps and returns 3.
  const auto room = static_cast<std::size_t>(kCols - col + 1);
  const std::size_t n = std::min(run.size(), room);
  screen_.WriteAt(row, col, run.substr(0, n), Attribute());
  if (n < room) {
    MoveCursor(row, col + static_cast<int>(n));
  } else {
    MoveCursor(row, 1);
    LineFeed();
  }
  return n;
}

void AnsiInterpreter::LineFeed() {
  const int row = screen_.CursorRow();
  if (row < kRows) {
    MoveCursor(row + 1, screen_.CursorCol());
    return;
  }
  // On the last row the text moves up instead of the cursor, and the freed row takes the current
  // colour.
  screen_.ScrollUp(1, kRows);
  screen_.Fill(kRows, 1, kRows, kCols, ' ', Attribute());
}

void AnsiInterpreter::Execute(std::uint8_t control) {
  switch (control) {
    case '\r':
      MoveCursor(screen_.CursorRow(), 1);
      break;
    case '\n':
      LineFeed();
      break;
    case '\b':
      MoveCursor(screen_.CursorRow(), screen_.CursorCol() - 1);
      break;
    case '\a':
      // Calling an empty std::function would throw.
      if (bell_) bell_();
      break;
    case '\t':
      // Stops are at 9, 17, 25 and so on: columns 1 to 8 go to 9, and from 73 on the result 81 is
      // held at 80.
      MoveCursor(screen_.CursorRow(), std::min(kCols, (screen_.CursorCol() - 1) / kTabWidth * kTabWidth + kTabWidth + 1));
      break;
    case '\f':
      EraseInDisplay(2);
      break;
    default:
      break;
  }
}

void AnsiInterpreter::CsiDispatch(const CsiSequence& s) {
  if (s.privateMarker != 0 || s.intermediate != 0) return;  // modes and private sequences
  const int row = screen_.CursorRow();
  const int col = screen_.CursorCol();
  // An explicit 0 counts as 1, so ESC[0A still moves up one row.
  const int n = std::max(1, s.Param(0, 1));
  switch (s.final) {
    case 'm':
      SelectGraphicRendition(s);
      break;
    case 'H':
    case 'f':
      MoveCursor(std::max(1, s.Param(0, 1)), std::max(1, s.Param(1, 1)));
      break;
    case 'A':
      MoveCursor(row - n, col);
      break;
    case 'B':
      MoveCursor(row + n, col);
      break;
    case 'C':
      MoveCursor(row, col + n);
      break;
    case 'D':
      MoveCursor(row, col - n);
      break;
    case 's':
      // Shares its one slot with ESC 7 and ESC 8; colours are not saved.
      savedRow_ = row;
      savedCol_ = col;
      break;
    case 'u':
      MoveCursor(savedRow_, savedCol_);
      break;
    case 'J':
      EraseInDisplay(s.Param(0, 0));
      break;
    case 'K':
      EraseInLine(s.Param(0, 0));
      break;
    default:
      break;
  }
}

void AnsiInterpreter::EscDispatch(std::uint8_t intermediate, std::uint8_t final) {
  // Keeps sequences such as ESC # 8 from being taken for ESC 8.
  if (intermediate != 0) return;
  if (final == '7') {
    savedRow_ = screen_.CursorRow();
    savedCol_ = screen_.CursorCol();
  } else if (final == '8') {
    MoveCursor(savedRow_, savedCol_);
  }
}

void AnsiInterpreter::SelectGraphicRendition(const CsiSequence& s) {
  // At least one pass, so that a bare ESC[m acts as parameter 0 and resets.
  const int count = std::max(1, s.count);
  // Parameters apply from left to right: 0;1;33;44 resets, then sets bold, foreground 6 and
  // background 1, which gives attribute 1Eh.
  for (int i = 0; i < count; ++i) {
    const int p = s.Param(i, 0);
    if (p >= 30 && p <= 37) {
      fg_ = PcColorFromAnsi(p - 30);
    } else if (p >= 40 && p <= 47) {
      bg_ = PcColorFromAnsi(p - 40);
    } else if (p >= 90 && p <= 97) {  // the bright foregrounds of later terminals
      fg_ = PcColorFromAnsi(p - 90);
      bold_ = true;
    } else {
      switch (p) {
        case 0:
          fg_ = 7;
          bg_ = 0;
          bold_ = blink_ = reverse_ = conceal_ = false;
          break;
        case 1: bold_ = true; break;
        case 22: bold_ = false; break;
        case 5:
        case 6: blink_ = true; break;
        case 25: blink_ = false; break;
        case 7: reverse_ = true; break;
        case 27: reverse_ = false; break;
        case 8: conceal_ = true; break;
        case 28: conceal_ = false; break;
        case 39: fg_ = 7; break;
        case 49: bg_ = 0; break;
        default: break;
      }
    }
  }
}

// Erasing fills with the current colour, as the DOS driver does. Mode 2 also homes the cursor.
void AnsiInterpreter::EraseInDisplay(int mode) {
  const int row = screen_.CursorRow();
  const std::uint8_t attr = Attribute();
  if (mode == 0) {
    EraseInLine(0);
    screen_.Fill(row + 1, 1, kRows, kCols, ' ', attr);
  } else if (mode == 1) {
    screen_.Fill(1, 1, row - 1, kCols, ' ', attr);
    EraseInLine(1);
  } else if (mode == 2) {
    screen_.Fill(1, 1, kRows, kCols, ' ', attr);
    MoveCursor(1, 1);
  }
}

// Modes 0 and 1 both include the cursor's own cell, and the cursor stays put.
void AnsiInterpreter::EraseInLine(int mode) {
  const int row = screen_.CursorRow();
  const int col = screen_.CursorCol();
  const std::uint8_t attr = Attribute();
  if (mode == 0) screen_.Fill(row, col, row, kCols, ' ', attr);
  if (mode == 1) screen_.Fill(row, 1, row, col, ' ', attr);
  if (mode == 2) screen_.Fill(row, 1, row, kCols, ' ', attr);
}

}  // namespace platform
