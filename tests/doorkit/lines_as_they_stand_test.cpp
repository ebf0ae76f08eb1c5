#include "doorkit/lines_as_they_stand.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace doorkit {
namespace {

// Line by line: whole lines ending in CR LF, no longer than maxLength, with no control byte but
// an ESC that does not begin ESC[2J.
std::size_t LineByLine(std::string_view text, std::size_t maxLength, std::size_t enough) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos || lf == start || text[lf - 1] != '\r') return start;
    const std::string_view line = text.substr(start, lf - 1 - start);
    if (line.size() > maxLength) return start;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const auto byte = static_cast<unsigned char>(line[i]);
      if (byte >= 0x20) continue;
      const std::string_view after = text.substr(i + start + 1, 3);
      if (byte != 0x1b || after == "[2J" || after == "[2j") return start;
    }
    start = lf + 1;
    if (start >= enough) return start;
  }
}

TEST(LinesAsTheyStand, TakesWholeLinesThatNeedNothingDone) {
  const std::string esc = "\x1b";
  struct Case {
    std::string text;
    std::size_t expected;
  } cases[] = {
      {"", 0},
      {"no line end", 0},
      {"one\r\ntwo\r\nthree", 10},
      {"\r\n\r\n", 4},
      {"\n", 0},                                // an LF without its CR
      {"one\r\ntwo\nthree\r\n", 5},             // the second ends in LF alone
      {"one\r\ntwo\rthree\r\n", 5},             // a CR alone
      {"one\r\n" + esc + "[1;33mtwo\r\n", 17},  // colours pass
      {"one\r\n" + esc + "[2Jtwo\r\n", 5},      // a clear acts
      {"one\r\n" + esc + "[2jtwo\r\n", 5},
      {"one\r\n" + esc + "[2;1Htwo\r\n", 16},                                  // a cursor move passes
      {"one\r\ntw\x01o\r\n", 5},                                               // a code
      {"one\r\n\x07\r\n", 5},                                                  // any other control byte too
      {"\xdb\xb2\xb1\xb0\r\n", 6},                                             // CP437 art
      {std::string(255, 'x') + "\r\n" + std::string(256, 'y') + "\r\n", 257},  // the cut at 255
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LinesAsTheyStand(c.text, 255, SIZE_MAX), c.expected) << c.text;
    EXPECT_EQ(LinesAsTheyStand(c.text, 255, SIZE_MAX), LineByLine(c.text, 255, SIZE_MAX)) << c.text;
  }
}

TEST(LinesAsTheyStand, StopsAfterTheLineThatReachesEnough) {
  const std::string text = "0123456789\r\nabc\r\ndef\r\n";
  EXPECT_EQ(LinesAsTheyStand(text, 255, 1), 12u);
  EXPECT_EQ(LinesAsTheyStand(text, 255, 12), 12u);
  EXPECT_EQ(LinesAsTheyStand(text, 255, 13), 17u);
  EXPECT_EQ(LinesAsTheyStand(text, 255, 100), text.size());
}

// Texts of the bytes that matter, of every length over a few steps of the scan, so that each
// kind of byte falls on every place of a step, on its edges and in the padded tail.
TEST(LinesAsTheyStand, AgreesWithReadingLineByLine) {
  const char alphabet[] = {'a', 'a', 'a', 'a', '\r', '\n', '\x1b', '[', '2', 'J', 'j', '\x01', '\x07', '\xdb'};
  std::mt19937 random(25);
  std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 1);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const std::size_t size = random() % 300;
    for (std::size_t i = 0; i < size; ++i) {
      // Mostly CR LF pairs and sequences, so that long runs of lines pass.
      const char byte = alphabet[pick(random)];
      if (byte == '\r') text += "\r\n";
      else if (byte == '\x1b' && random() % 2 == 0) text += "\x1b[2";
      else text += byte;
    }
    const std::size_t maxLength = random() % 2 == 0 ? 255 : random() % 40;
    const std::size_t enough = random() % 2 == 0 ? SIZE_MAX : random() % 300;
    ASSERT_EQ(LinesAsTheyStand(text, maxLength, enough), LineByLine(text, maxLength, enough))
        << testing::PrintToString(text) << " max " << maxLength << " enough " << enough;
  }
}

}  // namespace
}  // namespace doorkit
