/*
 * Checks how a mask of 32 characters changes four bytes of flags: character n acts on bit n % 8 of
 * byte n / 8, counted from 0 with the lowest bit first.
 */
#include "config/flag_mask.h"

#include <gtest/gtest.h>

#include <string>

namespace config {
namespace {

TEST(FlagMaskTest, SetsClearsLeavesAndToggles) {
  // In the first byte X sets bit 0, - clears bit 1, ? leaves bit 2 and * flips bit 3 from 1 to 0,
  // giving 0000 0001.
  std::array<std::uint8_t, 4> flags{0b0000'1010, 0xA5, 0x00, 0xFF};
  ApplyFlagMask("X-?*" + std::string(28, '?'), flags);
  EXPECT_EQ(flags, (std::array<std::uint8_t, 4>{0b0000'0001, 0xA5, 0x00, 0xFF}));
}

TEST(FlagMaskTest, EachCharacterActsOnItsOwnSetAndBit) {
  std::array<std::uint8_t, 4> flags{0, 0xFF, 0, 0};
  // A8 set (lower case counts), B1 cleared, C2 toggled, D8 set.
  ApplyFlagMask("???????x-????????*?????????????X", flags);
  EXPECT_EQ(flags, (std::array<std::uint8_t, 4>{0x80, 0xFE, 0x02, 0x80}));
}

TEST(FlagMaskTest, ShortMaskLeavesTheRestAndExtraCharactersAreIgnored) {
  std::array<std::uint8_t, 4> flags{0, 0, 0, 0};
  ApplyFlagMask("XX", flags);
  EXPECT_EQ(flags, (std::array<std::uint8_t, 4>{0x03, 0, 0, 0}));
  ApplyFlagMask(std::string(32, '?') + "XXXX", flags);
  EXPECT_EQ(flags, (std::array<std::uint8_t, 4>{0x03, 0, 0, 0}));
  ApplyFlagMask("", flags);
  EXPECT_EQ(flags, (std::array<std::uint8_t, 4>{0x03, 0, 0, 0}));
}

}  // namespace
}  // namespace config
