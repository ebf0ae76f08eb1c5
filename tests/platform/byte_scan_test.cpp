#include "platform/byte_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// Every byte value at every place of a text longer than two words, against a byte-by-byte look.
TEST(ByteScan, FindsTheFirstByteOfItsKindWhereverItLies) {
  for (int value = 0; value < 256; ++value) {
    for (std::size_t at = 0; at < 19; ++at) {
      std::string text(19, 'a');
      text[at] = static_cast<char>(value);
      const bool lineEnd = value == '\r' || value == '\n';
      const bool control = value < 0x20;
      for (const std::size_t from : {std::size_t{0}, std::size_t{3}}) {
        const std::size_t none = text.size();
        EXPECT_EQ(FindLineEnd(text, from), lineEnd && at >= from ? at : none) << value << " at " << at;
        EXPECT_EQ(FindControlByte(text, from), control && at >= from ? at : none) << value << " at " << at;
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

}  // namespace
}  // namespace platform
