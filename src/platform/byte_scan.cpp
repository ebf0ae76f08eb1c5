#include "platform/byte_scan.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
constexpr std::uint64_t kTops = 0x8080808080808080;

// The bytes of the word equal to c, each marked by the top bit of its place: a byte equal to c is
// zero after the exclusive or, and only a zero byte keeps its top bit clear through adding 7Fh to
// its low bits and or-ing in its own.
std::uint64_t BytesEqual(std::uint64_t word, std::uint8_t c) {
  const std::uint64_t x = word ^ (kOnes * c);
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// Bytes below 20h, marked the same way: taking 20h from every byte sets the top bit of a byte
// below 20h whose own top bit is clear. The borrow may mark places above the first such byte
// wrongly, so only the lowest mark counts.
std::uint64_t BytesBelowSpace(std::uint64_t word) { return (word - kOnes * 0x20) & ~word & kTops; }

// The first byte at or after `from` that `marks` marks in its word; `is` says the same of one byte,
// for the tail of the bytes and for machines that keep the high byte first.
template <typename Marks, typename Is>
std::size_t FindFirst(std::string_view bytes, std::size_t from, Marks marks, Is is) {
  std::size_t at = from;
  if constexpr (std::endian::native == std::endian::little) {
    for (; at + sizeof(std::uint64_t) <= bytes.size(); at += sizeof(std::uint64_t)) {
      std::uint64_t word;
      std::memcpy(&word, bytes.data() + at, sizeof word);
      if (const std::uint64_t hits = marks(word)) return at + static_cast<std::size_t>(std::countr_zero(hits)) / 8;
    }
  }
  while (at < bytes.size() && !is(static_cast<std::uint8_t>(bytes[at]))) ++at;
  return at;
}

}  // namespace

std::size_t FindLineEnd(std::string_view bytes, std::size_t from) {
  return FindFirst(
      bytes, from, [](std::uint64_t word) { return BytesEqual(word, '\r') | BytesEqual(word, '\n'); },
      [](std::uint8_t byte) { return byte == '\r' || byte == '\n'; });
}

std::size_t FindControlByte(std::string_view bytes, std::size_t from) {
  return FindFirst(bytes, from, BytesBelowSpace, [](std::uint8_t byte) { return byte < 0x20; });
}

}  // namespace platform
