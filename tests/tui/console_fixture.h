#pragma once
// A text screen, a scripted keyboard and a fake clock behind one screen-kit console.
#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"
#include "platform/text_screen.h"
#include "tui/console.h"
#include "tui/scripted_keyboard.h"

namespace testsupport {

class ConsoleFixture : public ::testing::Test {
 protected:
  ConsoleFixture() {
    console_.SetBeep([this] { ++beeps_; });
  }

  // length characters of the screen from (col, row).
  std::string Text(int col, int row, int length) const {
    return screen_.RowText(row).substr(static_cast<std::size_t>(col - 1), static_cast<std::size_t>(length));
  }
  std::uint8_t AttrAt(int col, int row) const { return screen_.At(row, col).attr; }

  platform::TextScreen screen_;
  ScriptedKeyboard keys_;
  // Tuesday, March 9, 1993, five past nine in the evening.
  platform::FakeClock clock_{platform::DateTime{1993, 3, 9, 21, 5, 7, 0, 2}};
  tui::Console console_{screen_, keys_, clock_};
  int beeps_ = 0;
};

}  // namespace testsupport
