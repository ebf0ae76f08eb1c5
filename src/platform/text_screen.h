#pragma once
// The 80x25 text screen of the local console as text-mode memory: every cell a CP437 character and
// a PC attribute (background in the high nibble, foreground in the low, blink in bit 7), plus the
// cursor. Knows no escape sequences; rows and columns count from 1.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pc_color.h"

namespace platform {

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = Attribute(Bg::kBlack, Fg::kLightGrey);
  bool operator==(const Cell&) const = default;
};

class TextScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  Cell At(int row, int col) const { return Inside(row, col) ? cells_[Index(row, col)] : Cell{}; }
  // Writes one cell; positions outside the screen are ignored. The cursor does not move.
  void Put(int row, int col, std::uint8_t ch, std::uint8_t attr) {
    if (!Inside(row, col)) return;
    cells_[Index(row, col)] = Cell{ch, attr};
    ++generation_;
  }
  // Writes text from (row, col) to the right, cut at the end of the row; the cursor does not move.
  void WriteAt(int row, int col, std::string_view text, std::uint8_t attr);
  // Fills the rectangle of rows top..bottom and columns left..right.
  void Fill(int top, int left, int bottom, int right, std::uint8_t ch, std::uint8_t attr);
  // Blanks the characters of a row; each cell keeps its attribute.
  void BlankRow(int row);
  // Moves rows top+1..bottom up by one row; row bottom keeps its cells.
  void ScrollUp(int top, int bottom);
  // ScrollUp, then BlankRow of row bottom, in one pass over that row: the row that scrolls the
  // text under the status line.
  void ScrollUpAndBlank(int top, int bottom);

  int CursorRow() const { return cursorRow_; }
  int CursorCol() const { return cursorCol_; }
  void SetCursor(int row, int col);

  // The characters of one row (for tests and diagnostics).
  std::string RowText(int row) const;
  // Counts every change, so a renderer can tell when to draw.
  std::uint64_t Generation() const { return generation_; }

 private:
  // Rotates the row slots of ScrollUp and gives the bottom row within the screen; 0 when the rows
  // hold fewer than two, and nothing moved.
  int MoveRowsUp(int top, int bottom);
  static bool Inside(int row, int col) { return row >= 1 && row <= kRows && col >= 1 && col <= kCols; }
  std::size_t Index(int row, int col) const {
    return static_cast<std::size_t>(rowSlot_[static_cast<std::size_t>(row - 1)] * kCols + col - 1);
  }
  static constexpr std::array<std::uint8_t, kRows> InOrder() {
    std::array<std::uint8_t, kRows> slots{};
    for (int row = 0; row < kRows; ++row) slots[static_cast<std::size_t>(row)] = static_cast<std::uint8_t>(row);
    return slots;
  }
  std::array<Cell, kRows * kCols> cells_{};
  // Where each row's cells are in cells_: a scroll moves these numbers, not the cells.
  std::array<std::uint8_t, kRows> rowSlot_ = InOrder();
  int cursorRow_ = 1;
  int cursorCol_ = 1;
  std::uint64_t generation_ = 0;
};

}  // namespace platform
