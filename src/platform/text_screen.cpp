#include "platform/text_screen.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

namespace platform {

void TextScreen::WriteAt(int row, int col, std::string_view text, std::uint8_t attr) {
  if (row < 1 || row > kRows || col > kCols || text.empty()) return;
  if (col < 1) {  // the part left of the screen is cut off
    const auto off = static_cast<std::size_t>(1 - col);
    if (off >= text.size()) return;
    text.remove_prefix(off);
    col = 1;
  }
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(kCols - col + 1));
  Cell* cell = &cells_[Index(row, col)];
  for (std::size_t i = 0; i < n; ++i) cell[i] = Cell{static_cast<std::uint8_t>(text[i]), attr};
  ++generation_;
}

void TextScreen::Fill(int top, int left, int bottom, int right, std::uint8_t ch, std::uint8_t attr) {
  left = std::max(left, 1);
  right = std::min(right, kCols);
  if (left > right) return;
  for (int row = std::max(top, 1); row <= std::min(bottom, kRows); ++row)
    std::fill(&cells_[Index(row, left)], &cells_[Index(row, right)] + 1, Cell{ch, attr});
  ++generation_;
}

void TextScreen::BlankRow(int row) {
  if (row < 1 || row > kRows) return;
  // The row as one array of bytes, character and attribute by turns: every other byte a space.
  auto* bytes = reinterpret_cast<std::uint8_t*>(&cells_[Index(row, 1)]);
  static_assert(sizeof(Cell) == 2 && offsetof(Cell, ch) == 0);
  if constexpr (std::endian::native == std::endian::little) {
    // Four cells a word, the character the low byte of each pair.
    constexpr std::uint64_t kAttributes = 0xFF00FF00FF00FF00;
    constexpr std::uint64_t kSpaces = 0x0020002000200020;
    for (int i = 0; i < 2 * kCols; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes + i, sizeof word);
      word = (word & kAttributes) | kSpaces;
      std::memcpy(bytes + i, &word, sizeof word);
    }
  } else {
    for (int i = 0; i < 2 * kCols; i += 2) bytes[i] = ' ';
  }
  ++generation_;
}

void TextScreen::ScrollUp(int top, int bottom) {
  top = std::max(top, 1);
  bottom = std::min(bottom, kRows);
  if (top >= bottom) return;
  auto slot = [this](int row) -> std::uint8_t& { return rowSlot_[static_cast<std::size_t>(row - 1)]; };
  const std::uint8_t freed = slot(top);
  std::copy(&slot(top + 1), &slot(bottom) + 1, &slot(top));
  slot(bottom) = freed;
  // Row bottom keeps its cells: a copy of what moved up to the row above.
  std::copy_n(&cells_[Index(bottom - 1, 1)], kCols, &cells_[Index(bottom, 1)]);
  ++generation_;
}

void TextScreen::SetCursor(int row, int col) {
  cursorRow_ = std::clamp(row, 1, kRows);
  cursorCol_ = std::clamp(col, 1, kCols);
  ++generation_;
}

std::string TextScreen::RowText(int row) const {
  std::string out;
  for (int col = 1; col <= kCols; ++col) out.push_back(static_cast<char>(At(row, col).ch));
  return out;
}

}  // namespace platform
