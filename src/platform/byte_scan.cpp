#include "platform/byte_scan.h"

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

// Each kind of byte is found three ways: sixteen bytes a step where the processor has SSE2 (every
// x86-64 has), else eight a step in a word, and one by one for the tail. A step's marks are
// lowest for the first byte.
struct LineEnds {
#if defined(__SSE2__)
  static unsigned InBlock(__m128i block) {
    const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(block, _mm_set1_epi8('\n')));
    return static_cast<unsigned>(_mm_movemask_epi8(ends));
  }
#endif
  static std::uint64_t InWord(std::uint64_t word) { return BytesEqual(word, '\r') | BytesEqual(word, '\n'); }
  static bool Is(std::uint8_t byte) { return byte == '\r' || byte == '\n'; }
};

struct ControlBytes : byte_scan::ControlBytes {
  // Taking 20h from every byte sets the top bit of a byte below 20h whose own top bit is clear.
  // The borrow may mark places above the first such byte wrongly, so only the lowest mark counts.
  static std::uint64_t InWord(std::uint64_t word) { return (word - kOnes * 0x20) & ~word & kTops; }
};

struct NeitherDigitNorSemicolon {
#if defined(__SSE2__)
  static unsigned InBlock(__m128i block) {
    return ~static_cast<unsigned>(_mm_movemask_epi8(byte_scan::ParameterBytes::Marks(block))) & 0xFFFF;
  }
#endif
  // A digit's low seven bits carry into the top bit with 50h added and not with 46h, and its own
  // top bit is clear; no byte's sum carries into the next byte.
  static std::uint64_t InWord(std::uint64_t word) {
    const std::uint64_t low = word & kLow7;
    const std::uint64_t digits = ((low + kOnes * 0x50) & ~(low + kOnes * 0x46) & ~word) & kTops;
    return ~(digits | BytesEqual(word, ';')) & kTops;
  }
  static bool Is(std::uint8_t byte) { return !byte_scan::ParameterBytes::Is(byte); }
};

// The first byte of the kind at or after `from`.
template <typename Kind>
std::size_t FindFirst(std::string_view bytes, std::size_t from) {
  std::size_t at = from;
#if defined(__SSE2__)
  for (; at + sizeof(__m128i) <= bytes.size(); at += sizeof(__m128i)) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at));
    if (const unsigned hits = Kind::InBlock(block)) return at + static_cast<std::size_t>(std::countr_zero(hits));
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    for (; at + sizeof(std::uint64_t) <= bytes.size(); at += sizeof(std::uint64_t)) {
      std::uint64_t word;
      std::memcpy(&word, bytes.data() + at, sizeof word);
      if (const std::uint64_t hits = Kind::InWord(word)) return at + static_cast<std::size_t>(std::countr_zero(hits)) / 8;
    }
  }
  while (at < bytes.size() && !Kind::Is(static_cast<std::uint8_t>(bytes[at]))) ++at;
  return at;
}

}  // namespace

std::size_t FindLineEnd(std::string_view bytes, std::size_t from) { return FindFirst<LineEnds>(bytes, from); }

std::size_t FindControlByte(std::string_view bytes, std::size_t from) { return FindFirst<ControlBytes>(bytes, from); }

std::size_t SkipDigitsAndSemicolons(std::string_view bytes, std::size_t from) {
  return FindFirst<NeitherDigitNorSemicolon>(bytes, from);
}

}  // namespace platform
