#include "doorkit/lines_as_they_stand.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace doorkit {
namespace {

// Whether an ESC at `at` of the line begins a colour sequence that ends within it.
bool ColourSequenceAt(std::string_view line, std::size_t at) {
  if (at + 1 >= line.size() || line[at + 1] != '[') return false;
  std::size_t end = at + 2;
  while (end < line.size() && (line[end] == ';' || (line[end] >= '0' && line[end] <= '9'))) ++end;
  return end < line.size() && line[end] == 'm';
}

// Line by line: whole lines ending in CR LF, no longer than maxLength, with no control byte but
// the ESC of a colour sequence.
std::size_t LineByLine(std::string_view text, std::size_t maxLength, std::size_t enough) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos || lf == start || text[lf - 1] != '\r') return start;
    const std::string_view line = text.substr(start, lf - 1 - start);
    if (line.size() > maxLength) return start;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const auto byte = static_cast<unsigned char>(line[i]);
      if (byte < 0x20 && (byte != 0x1b || !ColourSequenceAt(line, i))) return start;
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
      {esc + "[mx" + esc + "[;1;m\r\n", 12},    // with parameters left out too
      {"one\r\n" + esc + "[2Jtwo\r\n", 5},      // a clear acts
      {"one\r\n" + esc + "[2jtwo\r\n", 5},
      {"one\r\n" + esc + "[2;1Htwo\r\n", 5},  // a cursor move is left to the line's own reading
      {"one\r\n" + esc + "[1:2mtwo\r\n", 5},  // parameters of another kind
      {"one\r\ntwo" + esc + "\r\n", 5},       // an ESC or a sequence cut off by the line end
      {"one\r\ntwo" + esc + "[1\r\nm\r\n", 5},
      {"one\r\ntwo" + esc + esc + "[m\r\n", 5},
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
// kind of byte falls on every place of a step, on its edges and in the padded tail, and colour
// sequences run across them.
TEST(LinesAsTheyStand, AgreesWithReadingLineByLine) {
  const char alphabet[] = {'a', 'a', 'a', 'm', '\r', '\n', '\x1b', '[', '2', ';', ':', 'J', '\x01', '\xdb'};
  std::mt19937 random(25);
  std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 1);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const std::size_t size = random() % 300;
    for (std::size_t i = 0; i < size; ++i) {
      // Mostly CR LF pairs and sequences, so that long runs of lines pass.
      const char byte = alphabet[pick(random)];
      if (byte == '\r') text += "\r\n";
      else if (byte == '\x1b' && random() % 2 == 0) text += "\x1b[" + std::string(random() % 70, '1') + "m";
      else if (byte == '\x1b' && random() % 2 == 0) text += "\x1b[" + std::string(random() % 70, '1');  // unfinished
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
