#include "doorkit/lines_as_they_stand.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/byte_scan.h"

namespace doorkit {
namespace {

constexpr std::size_t kStep = 64;
// A step also reads the three bytes after it: those of a sequence or line end it ends inside.
constexpr std::size_t kLookAhead = 3;

// Of the bytes of a step (lowest bit first): where a line may not pass as it stands (a control
// byte other than CR, LF and ESC; a CR without its LF or an LF without its CR, marked on the byte
// before the LF; the ESC of a clear), and where LFs are.
struct StepMarks {
  std::uint64_t refused = 0;
  std::uint64_t lineFeeds = 0;
};

#if defined(__SSE2__)
StepMarks MarkStep(const char* step) {
  const auto is = [](__m128i bytes, char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
  StepMarks marks;
  for (std::size_t part = 0; part < kStep; part += sizeof(__m128i)) {
    const auto load = [at = step + part](std::size_t offset) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + offset));
    };
    const __m128i bytes = load(0);
    const __m128i next = load(1);
    const __m128i control = platform::byte_scan::ControlBytes::Marks(bytes);
    const __m128i esc = is(bytes, '\x1b');
    const __m128i cr = is(bytes, '\r');
    const __m128i lf = is(bytes, '\n');
    const __m128i otherControl = _mm_andnot_si128(_mm_or_si128(_mm_or_si128(esc, cr), lf), control);
    const __m128i unpaired = _mm_xor_si128(cr, is(next, '\n'));
    const __m128i clearFollows = _mm_and_si128(_mm_and_si128(is(next, '['), is(load(2), '2')),
                                               is(_mm_or_si128(load(3), _mm_set1_epi8(0x20)), 'j'));
    const __m128i refused = _mm_or_si128(_mm_or_si128(otherControl, unpaired), _mm_and_si128(esc, clearFollows));
    marks.refused |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(refused))) << part;
    marks.lineFeeds |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(lf))) << part;
  }
  return marks;
}
#else
StepMarks MarkStep(const char* step) {
  StepMarks marks;
  for (std::size_t i = 0; i < kStep; ++i) {
    const auto byte = static_cast<std::uint8_t>(step[i]);
    const bool otherControl =
        platform::byte_scan::ControlBytes::Is(byte) && byte != '\x1b' && byte != '\r' && byte != '\n';
    const bool unpaired = (byte == '\r') != (step[i + 1] == '\n');
    const bool clear = byte == '\x1b' && step[i + 1] == '[' && step[i + 2] == '2' && (step[i + 3] | 0x20) == 'j';
    if (otherControl || unpaired || clear) marks.refused |= std::uint64_t{1} << i;
    if (byte == '\n') marks.lineFeeds |= std::uint64_t{1} << i;
  }
  return marks;
}
#endif

// The marks of the step at `at`. The last steps are read from a copy padded with NULs, which no
// line passes with.
StepMarks MarkStepAt(std::string_view text, std::size_t at) {
  if (at + kStep + kLookAhead <= text.size()) return MarkStep(text.data() + at);
  char tail[kStep + kLookAhead] = {};
  std::memcpy(tail, text.data() + at, text.size() - at);
  return MarkStep(tail);
}

}  // namespace

std::size_t LinesAsTheyStand(std::string_view text, std::size_t maxLength, std::size_t enough) {
  // A line feed first ends an empty line without its CR.
  if (text.empty() || text.front() == '\n') return 0;
  std::size_t lineStart = 0;
  for (std::size_t at = 0;; at += kStep) {
    const StepMarks marks = MarkStepAt(text, at);
    const auto refusedAt = static_cast<std::size_t>(std::countr_zero(marks.refused));
    for (std::uint64_t ends = marks.lineFeeds; ends != 0; ends &= ends - 1) {
      const std::size_t end = static_cast<std::size_t>(std::countr_zero(ends));
      // A line ending after a refused byte holds it; one refused on its LF belongs to the next.
      if (end > refusedAt) return lineStart;
      // The characters of the line run up to its CR.
      if (at + end - 1 - lineStart > maxLength) return lineStart;
      lineStart = at + end + 1;
      if (lineStart >= enough) return lineStart;
    }
    if (marks.refused != 0) return lineStart;
    // A line already longer than can pass: its CR comes after more than maxLength characters.
    if (at + kStep > lineStart + maxLength + 1) return lineStart;
  }
}

}  // namespace doorkit
