/*
 * Holds the CRC routine to known results for empty, one-character, check-string and all-zero
 * input.
 */
#include "setup/crc16.h"

#include <gtest/gtest.h>

#include <string_view>

namespace setup {
namespace {

std::uint16_t Crc(std::string_view text) {
  return Crc16Xmodem({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

TEST(Crc16Test, XmodemCheckValues) {
  EXPECT_EQ(Crc(""), 0x0000);
  EXPECT_EQ(Crc("123456789"), 0x31C3);
  EXPECT_EQ(Crc("A"), 0x58E5);
  // The explicit length keeps the three NUL bytes, which a plain literal would lose.
  EXPECT_EQ(Crc(std::string_view("\0\0\0", 3)), 0x0000) << "start value 0, no final inversion";
}

}  // namespace
}  // namespace setup
