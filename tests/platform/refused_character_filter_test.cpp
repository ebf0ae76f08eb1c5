/*
 * Feeds a fake keyboard through the filter and checks that refused characters vanish, one signal
 * each, while other keys keep their order and their two-part codes.
 */
#include "platform/refused_character_filter.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

TEST(RefusedCharacterFilterTest, DropsTheRefusedCharacterWithItsSignalAndPassesEveryOtherKey) {
  FakeKeyboard keys;
  int refused = 0;
  RefusedCharacterFilter filter(keys, [&] { ++refused; });
  keys.Type("a");
  keys.PressExtended(scan::kNotInCp437);
  keys.PressExtended(scan::kAltC);
  keys.PressExtended(scan::kNotInCp437);
  keys.Press(0x82);
  std::vector<int> read;
  while (filter.KeyWaiting()) read.push_back(filter.ReadKey());
  EXPECT_EQ(read, (std::vector<int>{'a', 0, scan::kAltC, 0x82}));
  EXPECT_EQ(refused, 2);
  keys.PressExtended(scan::kNotInCp437);
  // KeyWaiting itself has to discard the refused key, since a door told that a key waits would
  // then block in ReadKey.
  EXPECT_FALSE(filter.KeyWaiting()) << "nothing left for the door to read";
  EXPECT_EQ(refused, 3);
}

}  // namespace
}  // namespace platform
