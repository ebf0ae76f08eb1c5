#pragma once
// A FlagMask (the NewFlags setting) applied to a caller's four flag sets A, B, C, D.
#include <array>
#include <cstdint>
#include <string_view>

namespace config {

// Character i of the mask acts on flag i%8+1 of set i/8 (bit i%8 of that byte), compared in upper
// case: 'X' sets, '-' clears, '*' toggles, anything else leaves it. Flags behind the end of a
// shorter mask stay as they are; characters after the 32nd are ignored.
void ApplyFlagMask(std::string_view mask, std::array<std::uint8_t, 4>& flagSets);

}  // namespace config
