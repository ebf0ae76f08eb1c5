#include "platform/ansi_interpreter.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>

namespace platform {
namespace {

class AnsiInterpreterTest : public ::testing::Test {
 protected:
  std::string Row(int row) {
    std::string text = screen.RowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  TextScreen screen;
  AnsiInterpreter driver{screen};
};

TEST_F(AnsiInterpreterTest, ColourSequencesBecomePcAttributes) {
  struct Case {
    const char* sequence;
    std::uint8_t attribute;
  };
  const Case cases[] = {
      {"\x1b[0;1;33;40m", 0x0E},  // bright yellow on black
      {"\x1b[0;0;37;40m", 0x07},
      {"\x1b[1;5;31;44m", 0x9C},  // blinking bright red on blue
      {"\x1b[0;0;36;41m", 0x43},  // cyan on red: the map swaps red/blue and cyan/yellow
      {"\x1b[m", 0x07},
      {"\x1b[7m", 0x70},
      {"\x1b[0;1;34m\x1b[22m", 0x01},
  };
  for (const Case& c : cases) {
    driver.Feed("\x1b[0m");
    driver.Feed(c.sequence);
    driver.Feed("X");
    EXPECT_EQ(screen.At(1, screen.CursorCol() - 1).attr, c.attribute) << c.sequence + 1;
  }
}

TEST_F(AnsiInterpreterTest, CursorMovesAndSaveRestore) {
  driver.Feed("\x1b[10;20HA");
  EXPECT_EQ(screen.At(10, 20).ch, 'A');
  driver.Feed("\x1b[s\x1b[3A\x1b[2DB");
  EXPECT_EQ(screen.At(7, 19).ch, 'B');
  driver.Feed("\x1b[u\x1b[5BC\x1b[4CD");
  EXPECT_EQ(screen.At(15, 21).ch, 'C');
  EXPECT_EQ(screen.At(15, 26).ch, 'D');
  driver.Feed("\x1b[99;99H");
  EXPECT_EQ(screen.CursorRow(), 25);
  EXPECT_EQ(screen.CursorCol(), 80);
  driver.Feed("\x1b[H");
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorCol(), 1);
}

TEST_F(AnsiInterpreterTest, ControlBytesActLikeTheDosConsole) {
  driver.Feed("abc\bX\r\nline2\tT\a");
  EXPECT_EQ(Row(1), "abX");
  EXPECT_EQ(Row(2), "line2   T");
  int bells = 0;
  driver.OnBell([&] { ++bells; });
  driver.Feed("\a\a");
  EXPECT_EQ(bells, 2);
  driver.Feed("\f");
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(screen.CursorRow(), 1);
}

TEST_F(AnsiInterpreterTest, TextWrapsAtColumn80AndTheBottomLineScrollsTheScreen) {
  driver.Feed("top\r\n");
  driver.Feed(std::string(80, 'x') + "y");
  EXPECT_EQ(Row(3), "y");
  driver.Feed("\x1b[25;1H\x1b[0;1;37;44mlast\n");
  EXPECT_EQ(Row(1), std::string(80, 'x'));  // "top" scrolled off
  EXPECT_EQ(Row(24), "last");
  EXPECT_EQ(screen.At(25, 1).attr, 0x1F);  // the new row is blank in the current colour
}

TEST_F(AnsiInterpreterTest, EraseDisplayAndLine) {
  for (int row = 1; row <= 3; ++row) driver.Feed("\x1b[" + std::to_string(row) + ";1H" + std::string(80, '#'));
  driver.Feed("\x1b[2;40H\x1b[K");
  EXPECT_EQ(Row(2), std::string(39, '#'));
  driver.Feed("\x1b[1;10H\x1b[1K");
  EXPECT_EQ(Row(1), std::string(10, ' ') + std::string(70, '#'));
  driver.Feed("\x1b[0;0;37;41m\x1b[2J");
  EXPECT_EQ(Row(3), "");
  EXPECT_EQ(screen.At(3, 3).attr, 0x47);
  EXPECT_EQ(screen.CursorRow(), 1);
}

TEST_F(AnsiInterpreterTest, UnknownSequencesAreConsumedAndNeverShown) {
  driver.Feed("a\x1b[?25lb\x1b[=7hc\x1b]0;title\ad\x1b(Be\x1b[1;2;3zf\x1b[12:3mg");
  EXPECT_EQ(Row(1), "abcdefg");
  EXPECT_EQ(screen.At(1, 7).attr, 0x07);
}

TEST_F(AnsiInterpreterTest, SequencesSplitAcrossWritesAndHighBytesPrint) {
  driver.Feed("\x1b[0;1;");
  driver.Feed("32m\xC9\xCD\xBB");
  EXPECT_EQ(screen.At(1, 1).ch, 0xC9);
  EXPECT_EQ(screen.At(1, 3).ch, 0xBB);
  EXPECT_EQ(screen.At(1, 2).attr, 0x0A);
}

// A stream of text, colours, cursor moves, erases, wraps and line ends, made up from a seed.
std::string MixedStream(unsigned seed, std::size_t size) {
  static const char* const kPieces[] = {
      "text", "\r\n", "\n", "\r", "\x1b[1;31m", "\x1b[0m", "\x1b[2J", "\x1b[K", "\x1b[24;70H", "\x1b[25;1H",
      "\x1b[3A", "\x1b[s", "\x1b[u", "\b", "\t", "\x1b[", "7m", "\xdb\xb2", "\x1b" "7", "\x1b" "8",
      "01234567890123456789012345678901234567890123456789012345678901234567890123456789x",
      // Parameters past the sixteenth, past 9999, left empty, cut by a control byte or a marker.
      "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;33;44m", "\x1b[123456C", "\x1b[;;5H", "\x1b[5\r;41m",
      "\x1b[2;?3m", "\x1b[4;5 q"};
  std::string stream;
  for (unsigned state = seed; stream.size() < size;) {
    state = state * 1103515245u + 12345u;
    stream += kPieces[(state >> 16) % std::size(kPieces)];
  }
  return stream;
}

// Keeps the cursor in rows 1..23 as the status line does: scrolls those rows up and blanks row 23.
void KeepAboveRow24(TextScreen& screen) {
  if (screen.CursorRow() <= 23) return;
  const int col = screen.CursorCol();
  screen.ScrollUpAndBlank(1, 23);
  screen.SetCursor(23, col);
}

TEST(AnsiInterpreterGuard, FeedingAboveARowActsAsAGuardAfterEveryByte) {
  for (const unsigned seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    const std::string stream = MixedStream(seed, 20'000);
    TextScreen byByte;
    AnsiInterpreter one{byByte};
    for (const char c : stream) {
      one.Feed(std::string_view(&c, 1));
      KeepAboveRow24(byByte);
    }
    TextScreen inRuns;
    AnsiInterpreter runs{inRuns};
    for (std::string_view rest = stream; !rest.empty();) {
      rest.remove_prefix(runs.FeedAbove(rest, 23));
      KeepAboveRow24(inRuns);
    }
    for (int row = 1; row <= TextScreen::kRows; ++row)
      for (int col = 1; col <= TextScreen::kCols; ++col)
        ASSERT_EQ(inRuns.At(row, col), byByte.At(row, col)) << row << "," << col;
    EXPECT_EQ(inRuns.CursorRow(), byByte.CursorRow());
    EXPECT_EQ(inRuns.CursorCol(), byByte.CursorCol());
    EXPECT_EQ(runs.Attribute(), one.Attribute());
  }
}

// The status line's scroll in one pass leaves the screen as the scroll and the blanking one after
// the other do, for a screen of mixed colours and rows in and out of it.
TEST(TextScreenScroll, ScrollUpAndBlankIsAScrollThenABlankRow) {
  TextScreen drawn;
  AnsiInterpreter driver{drawn};
  driver.Feed(MixedStream(5, 20'000));
  struct Rows {
    int top, bottom;
  };
  for (const Rows r : {Rows{1, 23}, Rows{1, 25}, Rows{3, 4}, Rows{0, 30}, Rows{7, 7}, Rows{9, 2}, Rows{30, 40}}) {
    SCOPED_TRACE(std::to_string(r.top) + ".." + std::to_string(r.bottom));
    TextScreen inSteps = drawn;
    inSteps.ScrollUp(r.top, r.bottom);
    inSteps.BlankRow(r.bottom);
    TextScreen inOne = drawn;
    inOne.ScrollUpAndBlank(r.top, r.bottom);
    for (int row = 1; row <= TextScreen::kRows; ++row)
      for (int col = 1; col <= TextScreen::kCols; ++col)
        ASSERT_EQ(inOne.At(row, col), inSteps.At(row, col)) << row << "," << col;
  }
}

}  // namespace
}  // namespace platform
