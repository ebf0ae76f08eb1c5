#pragma once
// A fixed-size binary record of a bulletin-board file, read and written field by field at explicit
// little-endian offsets. Each layout derives from it, names its offsets under a comment table and
// checks them against its size at compile time; bytes it has no name for are carried unchanged.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace doorkit {

template <std::size_t N>
class FixedRecord {
 public:
  static constexpr std::size_t kSize = N;

  FixedRecord() = default;
  explicit FixedRecord(std::span<const std::uint8_t, N> bytes) { std::ranges::copy(bytes, bytes_.begin()); }

  std::uint8_t U8(std::size_t offset) const { return bytes_[offset]; }
  void SetU8(std::size_t offset, std::uint8_t value) { bytes_[offset] = value; }

  std::uint16_t U16(std::size_t offset) const {
    return static_cast<std::uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
  }
  void SetU16(std::size_t offset, std::uint16_t value) {
    bytes_[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes_[offset + 1] = static_cast<std::uint8_t>(value >> 8);
  }

  // A counted string at offset with room for max characters; a length byte above max (a damaged
  // record) reads as max characters.
  std::string CountedString(std::size_t offset, std::size_t max) const {
    const std::size_t length = std::min<std::size_t>(bytes_[offset], max);
    return std::string(reinterpret_cast<const char*>(bytes_.data() + offset + 1), length);
  }
  // Stores text cut to max characters and zeroes the room behind it, so that equal fields are
  // equal bytes.
  void SetCountedString(std::size_t offset, std::size_t max, std::string_view text) {
    const std::size_t length = std::min(text.size(), max);
    bytes_[offset] = static_cast<std::uint8_t>(length);
    std::copy_n(text.begin(), length, bytes_.begin() + static_cast<std::ptrdiff_t>(offset + 1));
    std::fill(bytes_.begin() + static_cast<std::ptrdiff_t>(offset + 1 + length),
              bytes_.begin() + static_cast<std::ptrdiff_t>(offset + 1 + max), std::uint8_t{0});
  }

  const std::array<std::uint8_t, N>& Bytes() const { return bytes_; }
  std::array<std::uint8_t, N>& Bytes() { return bytes_; }

  friend bool operator==(const FixedRecord&, const FixedRecord&) = default;

 private:
  std::array<std::uint8_t, N> bytes_{};
};

}  // namespace doorkit
