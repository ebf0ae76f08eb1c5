/*
 * Computes the password CRC byte by byte through a 256-entry table built at compile time.
 */
#include "exitconv/password_crc.h"

#include <array>

namespace exitconv {
namespace {

constexpr std::array<std::uint32_t, 256> MakeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kTable = MakeTable();

}  // namespace

std::uint32_t PasswordCrc(std::string_view password) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char ch : password) crc = kTable[(crc ^ static_cast<std::uint8_t>(ch)) & 0xFF] ^ (crc >> 8);
  // Without the inversion "123456789" gives 340BC6D9h, the complement of the usual CRC-32 value
  // CBF43926h.
  return crc;
}

}  // namespace exitconv
