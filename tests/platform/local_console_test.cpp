// The model console interprets what it was written when its screen is looked at, and passes over
// lines that scroll out of sight before that: the screen must be, cell for cell, what
// interpreting every byte as it came would have made it.
#include "platform/local_console.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/ansi_interpreter.h"
#include "platform/text_screen.h"

namespace platform {
namespace {

// Lines of text and colours (the kind whose lines can be passed over), long lines that wrap,
// lines without CR, and now and then one with anything else in it: moves, erasures, tabs,
// backspaces, bells, unfinished sequences.
std::string Stream(unsigned seed, int lines, int oddOneIn) {
  std::mt19937 random(seed);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  static const char* const kColours[] = {"\x1b[0m", "\x1b[1;33m", "\x1b[5;44m", "\x1b[7m", "\x1b[8m", "\x1b[m",
                                         "\x1b[27;28m", "\x1b[;1;;31m", "\x1b[92m", "\x1b[39;49m", "\x1b[0;1;5;7;37;41m"};
  static const char* const kOdd[] = {"\x1b[3A", "\x1b[1;1H", "\x1b[K", "\x1b[2J", "\t", "\b", "\a",
                                     "\x1b" "7", "\x1b" "8", "\x1b[?25l", "\x1b[1:2m", "\x1b]0;t\a", "\x1b["};
  std::string text;
  for (int line = 0; line < lines; ++line) {
    const int pieces = pick(6);
    for (int p = 0; p < pieces; ++p) {
      if (pick(3) == 0) text += kColours[pick(11)];
      text += std::string(static_cast<std::size_t>(pick(4) == 0 ? pick(200) : pick(30)), static_cast<char>(0x20 + pick(224)));
      if (oddOneIn > 0 && pick(oddOneIn) == 0) text += kOdd[pick(13)];
    }
    text += pick(8) == 0 ? "\n" : "\r\n";
  }
  return text;
}

// Every byte interpreted as it comes; below lastRow, the text rows scroll as the status line's
// rows have them scroll.
class EagerModel {
 public:
  void Write(std::string_view bytes, int lastRow) {
    for (const char c : bytes) {
      driver_.Feed(std::string_view(&c, 1));
      if (lastRow != 0 && screen_.CursorRow() > lastRow) {
        const int col = screen_.CursorCol();
        screen_.ScrollUpAndBlank(1, lastRow);
        screen_.SetCursor(lastRow, col);
      }
    }
  }
  const TextScreen& Screen() const { return screen_; }
  std::uint8_t Attribute() const { return driver_.Attribute(); }

 private:
  TextScreen screen_;
  AnsiInterpreter driver_{screen_};
};

void ExpectSameScreen(const TextScreen& expected, const TextScreen& actual) {
  for (int row = 1; row <= TextScreen::kRows; ++row)
    for (int col = 1; col <= TextScreen::kCols; ++col)
      ASSERT_EQ(actual.At(row, col), expected.At(row, col)) << row << "," << col;
  EXPECT_EQ(actual.CursorRow(), expected.CursorRow());
  EXPECT_EQ(actual.CursorCol(), expected.CursorCol());
}

TEST(ModelConsole, TheScreenIsWhatEveryByteMakesItWhereverItIsLookedAt) {
  struct Case {
    const char* what;
    int oddOneIn;  // 0: text and colours only
  };
  const Case cases[] = {{"text and colours", 0}, {"now and then a move", 400}, {"often a move", 20}};
  for (const Case& c : cases) {
    for (const unsigned seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
      const std::string stream = Stream(seed, 3000, c.oddOneIn);
      std::mt19937 random(seed * 7);
      ModelConsole lazy;
      EagerModel eager;
      int lastRow = 23;
      for (std::size_t at = 0; at < stream.size();) {
        const std::size_t n = std::min<std::size_t>(stream.size() - at, 1 + random() % 20'000);
        const std::string_view piece = std::string_view(stream).substr(at, n);
        if (lastRow == 0) {
          lazy.Write(piece);
        } else {
          lazy.WriteAbove(piece, lastRow);
        }
        eager.Write(piece, lastRow);
        at += n;
        if (random() % 4 == 0) ExpectSameScreen(eager.Screen(), lazy.Screen());
        if (random() % 10 == 0) {
          // The status line shown or taken away; shown, with the cursor on the text rows.
          lastRow = lastRow == 0 ? 23 : 0;
          lazy.Write("\x1b[H");
          eager.Write("\x1b[H", 0);
        }
      }
      ExpectSameScreen(eager.Screen(), lazy.Screen());
    }
  }
}

TEST(ModelConsole, LinesOfTextAndColoursThatScrollOffArePassedOver) {
  const std::string stream = Stream(5, 2000, 0);
  for (const int lastRow : {23, 25}) {
    SCOPED_TRACE(lastRow);
    TextScreen skipped;
    AnsiInterpreter skipping{skipped};
    skipping.Feed(std::string(static_cast<std::size_t>(lastRow - 1), '\n'));  // the cursor on the last row
    EagerModel eager;
    eager.Write(std::string(static_cast<std::size_t>(lastRow - 1), '\n'), 0);
    const std::size_t n = skipping.SkipLinesScrolledOff(stream, lastRow, lastRow != 25);
    EXPECT_GT(n, stream.size() * 9 / 10);
    // The rest fed as the console feeds it.
    for (std::string_view rest = std::string_view(stream).substr(n); !rest.empty();) {
      rest.remove_prefix(skipping.FeedAbove(rest, lastRow));
      if (skipped.CursorRow() <= lastRow) continue;
      const int col = skipped.CursorCol();
      skipped.ScrollUpAndBlank(1, lastRow);
      skipped.SetCursor(lastRow, col);
    }
    eager.Write(stream, lastRow == 25 ? 0 : lastRow);
    ExpectSameScreen(eager.Screen(), skipped);
    EXPECT_EQ(skipping.Attribute(), eager.Attribute());
  }
}

TEST(ModelConsole, NothingIsPassedOverOfAStreamWithAnythingElseInIt) {
  const std::string plain = Stream(6, 200, 0);
  for (const char* odd : {"\x1b[2A", "\t", "\x1b[?7l", "\x1b[1:2m", "\x1b]2;x\a", "\b"}) {
    SCOPED_TRACE(odd);
    TextScreen screen;
    AnsiInterpreter driver{screen};
    driver.Feed(std::string(22, '\n'));
    const std::string stream = plain.substr(0, plain.size() / 2) + odd + plain.substr(plain.size() / 2);
    EXPECT_EQ(driver.SkipLinesScrolledOff(stream, 23, true), 0u);
  }
}

}  // namespace
}  // namespace platform
