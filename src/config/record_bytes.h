#pragma once
// Little-endian fields of a fixed-layout file record, read and written at explicit offsets.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace config {

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint8_t U8(std::size_t offset) const { return bytes_[offset]; }
  std::uint16_t U16(std::size_t offset) const {
    return static_cast<std::uint16_t>(bytes_[offset] | bytes_[offset + 1] << 8);
  }
  std::int16_t I16(std::size_t offset) const { return static_cast<std::int16_t>(U16(offset)); }
  // A length byte and up to max characters; a length byte beyond max (a damaged file) reads max.
  std::string CountedString(std::size_t offset, std::size_t max) const {
    const std::size_t length = std::min<std::size_t>(bytes_[offset], max);
    const auto text = bytes_.subspan(offset + 1, length);
    return std::string(text.begin(), text.end());
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

class ByteWriter {
 public:
  explicit ByteWriter(std::span<std::uint8_t> bytes) : bytes_(bytes) {}
  void U8(std::size_t offset, std::uint8_t value) { bytes_[offset] = value; }
  void U16(std::size_t offset, std::uint16_t value) {
    bytes_[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes_[offset + 1] = static_cast<std::uint8_t>(value >> 8);
  }
  void I16(std::size_t offset, std::int16_t value) { U16(offset, static_cast<std::uint16_t>(value)); }
  // Stores text cut to max characters behind its length byte.
  void CountedString(std::size_t offset, std::size_t max, std::string_view text) {
    const std::size_t length = std::min(text.size(), max);
    bytes_[offset] = static_cast<std::uint8_t>(length);
    for (std::size_t i = 0; i < length; ++i) bytes_[offset + 1 + i] = static_cast<std::uint8_t>(text[i]);
  }

 private:
  std::span<std::uint8_t> bytes_;
};

}  // namespace config
