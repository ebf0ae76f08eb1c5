#pragma once
// A framed window: opening saves the cells it covers (its shadow included) and the cursor, draws
// the frame and blanks the inside; closing puts back what was there.
#include <cstdint>
#include <vector>

#include "platform/text_screen.h"
#include "tui/draw.h"

namespace tui {

class Window {
 public:
  Window(platform::TextScreen& screen, int left, int top, int right, int bottom, std::uint8_t attr,
         FrameStyle style);
  ~Window() { Close(); }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Restores the screen under the window; later calls do nothing.
  void Close();

 private:
  platform::TextScreen& screen_;
  int left_, top_, right_, bottom_;  // the saved area
  int cursorRow_, cursorCol_;
  std::vector<platform::Cell> saved_;
  bool open_ = true;
};

}  // namespace tui
