#pragma once
// Finding the next byte of a kind in a block of text many bytes at a time: the line reader looks
// for line ends, the console and the text-file display for control bytes.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

// The position of the first CR or LF at or after `from`, or the size of the bytes when none is.
std::size_t FindLineEnd(std::string_view bytes, std::size_t from);
// The position of the first byte below 20h at or after `from`, or the size of the bytes when none is.
std::size_t FindControlByte(std::string_view bytes, std::size_t from);
// The position of the first byte at or after `from` that is neither a digit nor ';' (the end of a
// control sequence's parameters), or the size of the bytes when none is.
std::size_t SkipDigitsAndSemicolons(std::string_view bytes, std::size_t from);

namespace byte_scan {

// Bytes below 20h. In a block of sixteen, one bit each, lowest for the first: a byte below 20h is
// the smaller of itself and 1Fh, compared without sign.
struct ControlBytes {
#if defined(__SSE2__)
  // Each byte of the block all ones where it is a control byte, for a caller combining kinds.
  static __m128i Marks(__m128i block) { return _mm_cmpeq_epi8(_mm_min_epu8(block, _mm_set1_epi8(0x1F)), block); }
  static unsigned InBlock(__m128i block) { return static_cast<unsigned>(_mm_movemask_epi8(Marks(block))); }
#endif
  static bool Is(std::uint8_t byte) { return byte < 0x20; }
};

// Digits and ';': the parameters of a control sequence. A digit is a byte that 30h taken from it
// leaves at most 9, compared without sign.
struct ParameterBytes {
#if defined(__SSE2__)
  static __m128i Marks(__m128i block) {
    const __m128i offset = _mm_sub_epi8(block, _mm_set1_epi8('0'));
    const __m128i digits = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset);
    return _mm_or_si128(digits, _mm_cmpeq_epi8(block, _mm_set1_epi8(';')));
  }
#endif
  static bool Is(std::uint8_t byte) { return byte == ';' || (byte >= '0' && byte <= '9'); }
};

// Bytes below 20h other than CR and LF: in text with line ends, the bytes that do anything else.
struct ControlBytesButLineEnds {
#if defined(__SSE2__)
  static unsigned InBlock(__m128i block) {
    const __m128i lineEnds = _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(block, _mm_set1_epi8('\n')));
    return ControlBytes::InBlock(block) & ~static_cast<unsigned>(_mm_movemask_epi8(lineEnds));
  }
#endif
  static bool Is(std::uint8_t byte) { return byte < 0x20 && byte != '\r' && byte != '\n'; }
};

}  // namespace byte_scan

// The position of the first byte of the Kind at or after `from` for whose position `wanted`
// holds, or the size of the bytes when none is. Inline, so that text with many bytes of the kind
// that are passed by costs no call for each.
template <typename Kind, typename Wanted>
std::size_t FindFirstWhere(std::string_view bytes, std::size_t from, Wanted wanted) {
  std::size_t at = from;
#if defined(__SSE2__)
  for (; at + sizeof(__m128i) <= bytes.size(); at += sizeof(__m128i)) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at));
    for (unsigned hits = Kind::InBlock(block); hits != 0; hits &= hits - 1) {
      const std::size_t found = at + static_cast<std::size_t>(std::countr_zero(hits));
      if (wanted(found)) return found;
    }
  }
#endif
  for (; at < bytes.size(); ++at)
    if (Kind::Is(static_cast<std::uint8_t>(bytes[at])) && wanted(at)) return at;
  return bytes.size();
}

}  // namespace platform
