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

// Runs of whole CR LF lines of text and colours written as colour lines, which are passed over
// unchecked, among lines that end in LF alone written as any other bytes.
TEST(ModelConsole, ColourLinesTheWriterVouchesForMakeTheSameScreen) {
  const std::string stream = Stream(7, 3000, 0);
  std::mt19937 random(7);
  for (const int lastRow : {0, 23}) {
    SCOPED_TRACE(lastRow);
    ModelConsole lazy;
    EagerModel eager;
    for (std::size_t at = 0; at < stream.size();) {
      // Up to 40 colour lines, or the one line that ends in LF alone.
      std::size_t end = at;
      bool colourLines = true;
      for (unsigned lines = 1 + random() % 40; lines > 0 && end < stream.size(); --lines) {
        const std::size_t lf = stream.find('\n', end);
        if (lf == 0 || stream[lf - 1] != '\r') {
          if (end == at) end = lf + 1, colourLines = false;
          break;
        }
        end = lf + 1;
      }
      const std::string_view piece = std::string_view(stream).substr(at, end - at);
      if (colourLines) lazy.WriteColourLines(piece, lastRow);
      else if (lastRow == 0) lazy.Write(piece);
      else lazy.WriteAbove(piece, lastRow);
      eager.Write(piece, lastRow);
      at = end;
      if (random() % 8 == 0) ExpectSameScreen(eager.Screen(), lazy.Screen());
    }
    ExpectSameScreen(eager.Screen(), lazy.Screen());
  }
}

// Passes over what it can of `stream` with the cursor on the last row, feeds the rest as the
// console does, and compares with every byte interpreted; how many bytes were passed over.
std::size_t ExpectPassingOverAsEveryByte(const std::string& stream, int lastRow) {
  // The cursor on the last row, part-way along it, and colours in force.
  const std::string before = std::string(static_cast<std::size_t>(lastRow - 1), '\n') + "\x1b[1;31mbefore";
  TextScreen skipped;
  AnsiInterpreter skipping{skipped};
  skipping.Feed(before);
  EagerModel eager;
  eager.Write(before, 0);
  const std::size_t n = skipping.SkipLinesScrolledOff(stream, lastRow, lastRow != 25, TextForm::kUnchecked);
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
  return n;
}

TEST(ModelConsole, LinesOfTextAndColoursThatScrollOffArePassedOver) {
  const std::string stream = Stream(5, 2000, 0);
  for (const int lastRow : {23, 25}) {
    SCOPED_TRACE(lastRow);
    EXPECT_GT(ExpectPassingOverAsEveryByte(stream, lastRow), stream.size() * 9 / 10);
  }
}

// The colours the passed-over lines leave, and those they leave in the last row, for the ways a
// selection can start again from the plain colours or carry on from those before.
TEST(ModelConsole, PassedOverLinesLeaveTheColoursTheirSelectionsMake) {
  // Lines of two colours each that fill the row in part, so the last row keeps colours of
  // several lines.
  auto lines = [](int count, const std::string& colour) {
    std::string text;
    for (int i = 0; i < count; ++i)
      text += colour + std::string(static_cast<std::size_t>(10 + i % 50), static_cast<char>('a' + i % 26)) + "\x1b[44m" + "xy\r\n";
    return text;
  };
  const std::string tail = lines(30, "\x1b[32m");  // 30 lines more: those above scroll out of sight
  struct Case {
    const char* what;
    std::string skippedLines;
  };
  const Case cases[] = {
      {"no reset", lines(40, "\x1b[1;33m") + "\x1b[5m\x1b[7;41m"},
      {"a reset part-way", lines(20, "\x1b[1;5;33m") + "\x1b[0m" + lines(20, "\x1b[31m")},
      {"a reset in the last skipped line", lines(40, "\x1b[1;5;7m") + "abc\x1b[m" + "def\r\n"},
      {"selections after a reset in one sequence", lines(40, "\x1b[5;7m") + "\x1b[0;1;33mtext\r\n"},
      {"empty parameters, each a reset", lines(40, "\x1b[1;5;46m") + "\x1b[33;;1mtext\r\n"},
      {"more parameters than are kept: the digits join the last one",
       lines(40, "\x1b[0m") + "\x1b[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;3;4m\x1b[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;4;;5mx\r\n"},
      {"long lines that wrap, lines without CR", lines(40, "\x1b[35m") + std::string(170, 'w') + "\n" + "\x1b[45mz\n"},
      {"a whole row many lines before the last", "\x1b[41m" + std::string(80, 'r') + "\r\n" + lines(40, "\x1b[0;36m")},
      {"many lines without CR, the column carried from line to line", [] {
         std::string text = "\x1b[0m";
         for (int i = 0; i < 60; ++i) text += "\x1b[3" + std::to_string(i % 8) + "m" + std::string(static_cast<std::size_t>(7 + i % 13), 'n') + "\n";
         return text;
       }()},
  };
  for (const Case& c : cases) {
    for (const int lastRow : {23, 25}) {
      SCOPED_TRACE(std::string(c.what) + ", last row " + std::to_string(lastRow));
      EXPECT_GT(ExpectPassingOverAsEveryByte(c.skippedLines + tail, lastRow), c.skippedLines.size() / 2);
    }
  }
}

// A write that ends inside a colour sequence: the next write finishes it before any of its lines
// are passed over.
TEST(ModelConsole, ASequenceCutAtTheEndOfAWriteIsFinishedByTheNext) {
  std::string lines;
  for (int i = 0; i < 60; ++i) lines += "\x1b[3" + std::to_string(i % 8) + "mline " + std::to_string(i) + "\r\n";
  for (const int lastRow : {0, 23}) {
    for (const std::string& cut : {std::string("\x1b"), std::string("\x1b["), std::string("\x1b[0;1;3")}) {
      SCOPED_TRACE(std::to_string(lastRow) + " " + cut.substr(1));
      const std::string rest = std::string("\x1b[0;1;33m").substr(cut.size()) + "x\r\n" + lines;
      ModelConsole lazy;
      EagerModel eager;
      for (const std::string& write : {lines + cut, rest}) {
        if (lastRow == 0) lazy.Write(write);
        else lazy.WriteAbove(write, lastRow);
        eager.Write(write, lastRow);
        ExpectSameScreen(eager.Screen(), lazy.Screen());
      }
    }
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
    EXPECT_EQ(driver.SkipLinesScrolledOff(stream, 23, true, TextForm::kUnchecked), 0u);
  }
}

}  // namespace
}  // namespace platform
