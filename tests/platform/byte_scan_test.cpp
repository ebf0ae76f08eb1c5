#include "platform/byte_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// Every byte value at every place of a text that takes a step of sixteen, one of eight and a
// tail, against a byte-by-byte look.
TEST(ByteScan, FindsTheFirstByteOfItsKindWhereverItLies) {
  constexpr std::size_t kSize = 16 + 8 + 3 + 3;
  for (int value = 0; value < 256; ++value) {
    for (std::size_t at = 0; at < kSize; ++at) {
      std::string text(kSize, 'a');
      text[at] = static_cast<char>(value);
      const bool lineEnd = value == '\r' || value == '\n';
      const bool control = value < 0x20;
      const bool parameter = value == ';' || (value >= '0' && value <= '9');
      for (const std::size_t from : {std::size_t{0}, std::size_t{3}}) {
        const std::size_t none = text.size();
        EXPECT_EQ(FindLineEnd(text, from), lineEnd && at >= from ? at : none) << value << " at " << at;
        EXPECT_EQ(FindControlByte(text, from), control && at >= from ? at : none) << value << " at " << at;
        std::string digits(kSize, '7');
        digits[at] = static_cast<char>(value);
        EXPECT_EQ(SkipDigitsAndSemicolons(digits, from), !parameter && at >= from ? at : none) << value << " at " << at;
        const auto any = [](std::size_t) { return true; };
        EXPECT_EQ(FindFirstWhere<byte_scan::ControlBytes>(text, from, any), control && at >= from ? at : none)
            << value << " at " << at;
        EXPECT_EQ(FindFirstWhere<byte_scan::ControlBytesButLineEnds>(text, from, any),
                  control && !lineEnd && at >= from ? at : none)
            << value << " at " << at;
      }
    }
  }
}

TEST(ByteScan, TheFirstOfSeveralCounts) {
  // A control byte followed by a space and a byte just above it, which a borrow could mark.
  EXPECT_EQ(FindControlByte(std::string("abc\x1f \x20!\x01xyz"), 0), 3u);
  EXPECT_EQ(FindControlByte(std::string("\xff\x80\x9f\xa0 ~\x7f" "abc\x1b"), 0), 10u);
  EXPECT_EQ(FindLineEnd(std::string("abcdefgh\n\r"), 0), 8u);
  EXPECT_EQ(FindLineEnd(std::string("ab\x0c\x0e\x8d\x8a\r"), 0), 6u);
  EXPECT_EQ(FindLineEnd(std::string(), 0), 0u);
}

// Control bytes in a block of sixteen, on its edges, in the next block and in the tail: each in
// turn is the one wanted, and those before it are passed by.
TEST(ByteScan, FindsTheFirstControlByteThatIsWanted) {
  std::string text(16 * 2 + 7, 'x');
  const std::size_t controls[] = {0, 2, 15, 16, 17, 31, 32, 38};
  for (const std::size_t at : controls) text[at] = static_cast<char>(at % 32);
  for (const std::size_t wanted : controls) {
    for (const std::size_t from : {std::size_t{0}, std::size_t{1}, wanted}) {
      if (from > wanted) continue;
      EXPECT_EQ(FindFirstWhere<byte_scan::ControlBytes>(text, from, [&](std::size_t at) { return at == wanted; }), wanted) << wanted;
    }
  }
  EXPECT_EQ(FindFirstWhere<byte_scan::ControlBytes>(text, 0, [](std::size_t) { return false; }), text.size());
  EXPECT_EQ(FindFirstWhere<byte_scan::ControlBytes>(text, 33, [](std::size_t) { return true; }), 38u);
}

}  // namespace
}  // namespace platform
