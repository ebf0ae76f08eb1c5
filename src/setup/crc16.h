#pragma once
// The XMODEM CRC-16: polynomial 1021h, start value 0, bits taken most significant first, no final
// inversion. The editor compares the working copy with the copy as loaded through it.
#include <cstdint>
#include <span>

namespace setup {

std::uint16_t Crc16Xmodem(std::span<const std::uint8_t> bytes);

}  // namespace setup
