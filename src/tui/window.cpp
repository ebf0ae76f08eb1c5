/*
 * Saves the covered cells row by row before drawing over them, so that Close can put them and the
 * cursor back once.
 */
#include "tui/window.h"

namespace tui {

Window::Window(platform::TextScreen& screen, int left, int top, int right, int bottom, std::uint8_t attr,
               FrameStyle style)
    : screen_(screen),
      left_(left),
      top_(top),
      right_(style == FrameStyle::kShadowed ? right + 2 : right),
      bottom_(style == FrameStyle::kShadowed ? bottom + 1 : bottom),
      cursorRow_(screen.CursorRow()),
      cursorCol_(screen.CursorCol()) {
  for (int row = top_; row <= bottom_; ++row)
    for (int col = left_; col <= right_; ++col) saved_.push_back(screen.At(row, col));
  // The saved bounds add two columns and one row for a shadowed style, but Box takes the frame's
  // own right and bottom.
  Box(screen, left, top, right, bottom, attr, style, true);
}

void Window::Close() {
  if (!open_) return;
  open_ = false;
  auto cell = saved_.begin();
  for (int row = top_; row <= bottom_; ++row)
    for (int col = left_; col <= right_; ++col, ++cell) screen_.Put(row, col, cell->ch, cell->attr);
  screen_.SetCursor(cursorRow_, cursorCol_);
}

}  // namespace tui
