/*
 * Walks a mask and edits the flag bytes in place, lowest bit first.
 */
#include "config/flag_mask.h"

#include <algorithm>

namespace config {

void ApplyFlagMask(std::string_view mask, std::array<std::uint8_t, 4>& flagSets) {
  const std::size_t count = std::min<std::size_t>(mask.size(), flagSets.size() * 8);
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t& set = flagSets[i / 8];
    // Character 10, for example, is bit 2 of set 1, so the value is 0x04.
    const auto bit = static_cast<std::uint8_t>(1u << (i % 8));
    switch (mask[i]) {
      case 'X':
      case 'x': set |= bit; break;
      case '-': set &= static_cast<std::uint8_t>(~bit); break;
      case '*': set ^= bit; break;
      default: break;
    }
  }
}

}  // namespace config
