#include "platform/text_screen.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

namespace platform {

// A row is an array of bytes, character and attribute by turns, and is written so a word at a time.
static_assert(sizeof(Cell) == 2 && offsetof(Cell, ch) == 0);

void TextScreen::WriteAt(int row, int col, std::string_view text, std::uint8_t attr) {
  if (row < 1 || row > kRows || col > kCols || text.empty()) return;
  if (col < 1) {  // the part left of the screen is cut off
    const auto off = static_cast<std::size_t>(1 - col);
    if (off >= text.size()) return;
    text.remove_prefix(off);
    col = 1;
  }
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(kCols - col + 1));
  Cell* cell = &cells_[Index(row, col)];
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen cells a step: the characters interleaved with the attribute.
  const __m128i attributes16 = _mm_set1_epi8(static_cast<char>(attr));
  for (; i + 16 <= n; i += 16) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    auto* out = reinterpret_cast<__m128i*>(cell + i);
    _mm_storeu_si128(out, _mm_unpacklo_epi8(chars, attributes16));
    _mm_storeu_si128(out + 1, _mm_unpackhi_epi8(chars, attributes16));
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    // Four cells a word: four characters spread to the low byte of each pair, the attribute put
    // in the high bytes.
    const std::uint64_t attributes = 0x0100010001000100 * std::uint64_t{attr};
    for (; i + 4 <= n; i += 4) {
      std::uint32_t four;
      std::memcpy(&four, text.data() + i, sizeof four);
      std::uint64_t word = four;
      word = (word | word << 16) & 0x0000FFFF0000FFFF;
      word = (word | word << 8) & 0x00FF00FF00FF00FF;
      word |= attributes;
      std::memcpy(reinterpret_cast<std::uint8_t*>(cell + i), &word, sizeof word);
    }
  }
  for (; i < n; ++i) cell[i] = Cell{static_cast<std::uint8_t>(text[i]), attr};
  ++generation_;
}

void TextScreen::Fill(int top, int left, int bottom, int right, std::uint8_t ch, std::uint8_t attr) {
  left = std::max(left, 1);
  right = std::min(right, kCols);
  if (left > right) return;
  for (int row = std::max(top, 1); row <= std::min(bottom, kRows); ++row)
    std::fill(&cells_[Index(row, left)], &cells_[Index(row, right)] + 1, Cell{ch, attr});
  ++generation_;
}

namespace {

// The cells of a row as spaces in the attributes of the cells of `from` (which may be the row itself).
void BlankFrom(const Cell* from, Cell* to) {
  const auto* in = reinterpret_cast<const std::uint8_t*>(from);
  auto* out = reinterpret_cast<std::uint8_t*>(to);
  int i = 0;
#if defined(__SSE2__)
  // Eight cells a step, the character the low byte of each pair: the compiler leaves the word loop
  // below a word a step when it cannot tell the two rows apart.
  const __m128i attributes = _mm_set1_epi16(static_cast<short>(0xFF00));
  const __m128i spaces = _mm_set1_epi16(0x0020);
  for (; i + 16 <= 2 * TextScreen::kCols; i += 16) {
    const __m128i cells = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(_mm_and_si128(cells, attributes), spaces));
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    // Four cells a word.
    constexpr std::uint64_t kAttributes = 0xFF00FF00FF00FF00;
    constexpr std::uint64_t kSpaces = 0x0020002000200020;
    for (; i + 8 <= 2 * TextScreen::kCols; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, in + i, sizeof word);
      word = (word & kAttributes) | kSpaces;
      std::memcpy(out + i, &word, sizeof word);
    }
  }
  for (; i < 2 * TextScreen::kCols; i += 2) {
    out[i] = ' ';
    out[i + 1] = in[i + 1];
  }
}

}  // namespace

void TextScreen::BlankRow(int row) {
  if (row < 1 || row > kRows) return;
  Cell* cells = &cells_[Index(row, 1)];
  BlankFrom(cells, cells);
  ++generation_;
}

int TextScreen::MoveRowsUp(int top, int bottom) {
  top = std::max(top, 1);
  bottom = std::min(bottom, kRows);
  if (top >= bottom) return 0;
  auto slot = [this](int row) -> std::uint8_t& { return rowSlot_[static_cast<std::size_t>(row - 1)]; };
  const std::uint8_t freed = slot(top);
  std::copy(&slot(top + 1), &slot(bottom) + 1, &slot(top));
  slot(bottom) = freed;
  return bottom;
}

void TextScreen::ScrollUp(int top, int bottom) {
  const int row = MoveRowsUp(top, bottom);
  if (row == 0) return;
  // Row bottom keeps its cells: a copy of what moved up to the row above.
  std::copy_n(&cells_[Index(row - 1, 1)], kCols, &cells_[Index(row, 1)]);
  ++generation_;
}

void TextScreen::ScrollUpAndBlank(int top, int bottom) {
  const int row = MoveRowsUp(top, bottom);
  if (row == 0) {
    BlankRow(bottom);
    return;
  }
  BlankFrom(&cells_[Index(row - 1, 1)], &cells_[Index(row, 1)]);
  ++generation_;
}

void TextScreen::SetCursor(int row, int col) {
  cursorRow_ = std::clamp(row, 1, kRows);
  cursorCol_ = std::clamp(col, 1, kCols);
  ++generation_;
}

std::string TextScreen::RowText(int row) const {
  std::string out;
  for (int col = 1; col <= kCols; ++col) out.push_back(static_cast<char>(At(row, col).ch));
  return out;
}

}  // namespace platform
