/*
 * Checks drawing by reading cells back from a text screen: positions, line characters, shadows and
 * what a closed window restores. Each test draws on its own new screen, so untouched cells still
 * have their initial value. The order of coordinates differs: Box, FillRect and Window take the
 * column first, while At, WriteAt and SetCursor take the row first.
 */
#include "tui/draw.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "platform/pc_color.h"
#include "tui/window.h"

namespace tui {
namespace {

using platform::Attribute;
using platform::Bg;
using platform::Fg;
using platform::TextScreen;

// The attribute takes the background first, as the door kit's writers do; swapped, it does not compile.
static_assert(Attribute(Bg::kBlue, Fg::kYellow) == 0x1E);
// Scoped enums do not convert into each other; if the colours became plain integers, this line
// would stop the build.
static_assert(!std::is_invocable_v<decltype(&Attribute), Fg, Bg>);

TEST(DrawTest, CentredTextStartsAtFortyLessHalfItsLength) {
  TextScreen screen;
  struct Case {
    std::string text;
    int col;
  };
  // The halving drops the remainder: 3 characters give 40 - 1 = 39 and 47 give 40 - 23 = 17.
  // Eighty give 0, so the result is not held to column 1.
  for (const Case& t : {Case{"ab", 39}, Case{"abc", 39}, Case{std::string(47, 'x'), 17}, Case{std::string(80, 'y'), 0}}) {
    EXPECT_EQ(CentredColumn(t.text), t.col) << t.text;
  }
  WriteCentred(screen, 5, Attribute(Bg::kBlue, Fg::kYellow), "Hello");
  // Five characters start at column 40 - 2 = 38, which is index 37 of the row's text.
  EXPECT_EQ(screen.RowText(5).substr(37, 5), "Hello");
  EXPECT_EQ(screen.At(5, 38).attr, 0x1E);
}

TEST(DrawTest, FrameStylesUseTheirLineCharacters) {
  struct Case {
    FrameStyle style;
    std::uint8_t topLeft, across, down, bottomRight;
  };
  for (const Case& t : {Case{FrameStyle::kSingle, 0xDA, 0xC4, 0xB3, 0xD9}, Case{FrameStyle::kDouble, 0xC9, 0xCD, 0xBA, 0xBC},
                        Case{FrameStyle::kDoubleOverSingle, 0xD5, 0xCD, 0xB3, 0xBE}}) {
    // A new screen for each style, so that no line of the frame before can satisfy a check.
    TextScreen screen;
    Box(screen, 10, 5, 20, 8, 0x1F, t.style, true);
    EXPECT_EQ(screen.At(5, 10).ch, t.topLeft);
    EXPECT_EQ(screen.At(5, 15).ch, t.across);
    EXPECT_EQ(screen.At(8, 15).ch, t.across);
    EXPECT_EQ(screen.At(6, 10).ch, t.down);
    EXPECT_EQ(screen.At(7, 20).ch, t.down);
    EXPECT_EQ(screen.At(8, 20).ch, t.bottomRight);
    EXPECT_EQ(screen.At(6, 15), (platform::Cell{' ', 0x1F}));
    EXPECT_EQ(screen.At(5, 21), platform::Cell{}) << "nothing drawn outside the box";
  }
}

TEST(DrawTest, ShadowDarkensTheCellsBelowAndRightKeepingTheirCharacters) {
  TextScreen screen;
  // A patterned background shows that the shadow changes the attribute from 0x07 to 0x08 and
  // leaves character 177 alone.
  screen.Fill(1, 1, 25, 80, 177, 0x07);
  Box(screen, 15, 6, 65, 20, Attribute(Bg::kCyan, Fg::kBlack), FrameStyle::kShadowed, true);
  EXPECT_EQ(screen.At(6, 15).ch, 0xD5);
  // The box ends at column 65 and row 20, so the shadow covers columns 66 and 67 and row 21. It
  // starts at row 6 + 1 and column 15 + 2.
  for (auto [row, col] : {std::pair{7, 66}, {7, 67}, {21, 67}, {21, 17}})
    EXPECT_EQ(screen.At(row, col), (platform::Cell{177, 0x08})) << row << "," << col;
  EXPECT_EQ(screen.At(6, 66), (platform::Cell{177, 0x07})) << "the shadow starts one row down";
  EXPECT_EQ(screen.At(21, 16), (platform::Cell{177, 0x07})) << "and two columns in";
}

TEST(DrawTest, HorizontalLinesAndFills) {
  TextScreen screen;
  HorizontalLine(screen, 2, 79, 9, 0x0B, FrameStyle::kDouble);
  HorizontalLine(screen, 28, 52, 10, 0x30, FrameStyle::kSingle);
  FillRect(screen, 1, 4, 80, 5, 0x07, 177);
  // Columns 2 to 79 are 78 cells, with one blank left at each end.
  EXPECT_EQ(screen.RowText(9), " " + std::string(78, '\xCD') + " ");
  EXPECT_EQ(screen.RowText(10).substr(27, 25), std::string(25, '\xC4'));
  EXPECT_EQ(screen.RowText(5), std::string(80, '\xB1'));
}

TEST(WindowTest, CloseRestoresTheCellsAndCursorUnderIt) {
  TextScreen screen;
  // Each row has its own letter, so a row restored to the wrong place would be noticed.
  for (int row = 1; row <= 25; ++row) screen.WriteAt(row, 1, std::string(80, static_cast<char>('A' + row)), 0x17);
  screen.SetCursor(3, 4);
  const TextScreen before = screen;
  {
    Window outer(screen, 15, 6, 65, 20, 0x30, FrameStyle::kShadowed);
    Window inner(screen, 30, 15, 50, 19, 0x0B, FrameStyle::kDouble);
    screen.WriteAt(17, 36, "Aborting", 0x03);
    screen.SetCursor(17, 36);
    // The inner window goes first because the cells it saved belong to the outer one. Leaving the
    // block closes the outer window, which brings back the letters and the cursor.
    inner.Close();
    EXPECT_EQ(screen.At(17, 36), (platform::Cell{' ', 0x30})) << "the outer window shows again";
  }
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(screen.RowText(row), before.RowText(row));
  // This cell lay in the outer window's shadow, outside its frame, so the shadow's cells must be
  // restored too.
  EXPECT_EQ(screen.At(21, 67), before.At(21, 67));
  EXPECT_EQ(screen.CursorRow(), 3);
  EXPECT_EQ(screen.CursorCol(), 4);
}

}  // namespace
}  // namespace tui
