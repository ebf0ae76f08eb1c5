#include "platform/text_screen.h"

#include <algorithm>

namespace platform {

Cell TextScreen::At(int row, int col) const {
  return Inside(row, col) ? cells_[static_cast<std::size_t>((row - 1) * kCols + col - 1)] : Cell{};
}

void TextScreen::Put(int row, int col, std::uint8_t ch, std::uint8_t attr) {
  if (!Inside(row, col)) return;
  cells_[static_cast<std::size_t>((row - 1) * kCols + col - 1)] = Cell{ch, attr};
  ++generation_;
}

void TextScreen::WriteAt(int row, int col, std::string_view text, std::uint8_t attr) {
  for (char c : text) Put(row, col++, static_cast<std::uint8_t>(c), attr);
}

void TextScreen::Fill(int top, int left, int bottom, int right, std::uint8_t ch, std::uint8_t attr) {
  for (int row = std::max(top, 1); row <= std::min(bottom, kRows); ++row)
    for (int col = std::max(left, 1); col <= std::min(right, kCols); ++col) Put(row, col, ch, attr);
}

void TextScreen::ScrollUp(int top, int bottom) {
  top = std::max(top, 1);
  bottom = std::min(bottom, kRows);
  if (top >= bottom) return;
  auto rowStart = [this](int row) { return cells_.begin() + (row - 1) * kCols; };
  std::copy(rowStart(top + 1), rowStart(bottom + 1), rowStart(top));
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
