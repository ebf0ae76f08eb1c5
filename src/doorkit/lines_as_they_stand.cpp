#include "doorkit/lines_as_they_stand.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/byte_scan.h"

namespace doorkit {
namespace {

constexpr std::size_t kStep = 64;
// A step also reads the byte after it: that after a CR or an ESC at its end.
constexpr std::size_t kLookAhead = 1;

// Of the bytes of a step, one bit each, lowest for the first: where a line may not pass as it
// stands, whatever colour sequences it holds (a control byte other than CR, LF and ESC; a CR
// without its LF, or the byte before an LF without its CR; an ESC without its '['), the LFs,
// and the bytes that colour sequences are made of.
struct StepMarks {
  std::uint64_t refused = 0;
  std::uint64_t lf = 0;
  std::uint64_t esc = 0;
  std::uint64_t parameters = 0;  // digits and ';'
  std::uint64_t m = 0;
};

#if defined(__SSE2__)
StepMarks MarkStep(const char* step) {
  const auto is = [](__m128i bytes, char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
  const auto bits = [](__m128i marks) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(marks)));
  };
  StepMarks marks;
  for (std::size_t part = 0; part < kStep; part += sizeof(__m128i)) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(step + part));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(step + part + 1));
    const __m128i esc = is(bytes, '\x1b');
    const __m128i cr = is(bytes, '\r');
    const __m128i lf = is(bytes, '\n');
    const __m128i control = platform::byte_scan::ControlBytes::Marks(bytes);
    const __m128i otherControl = _mm_andnot_si128(_mm_or_si128(_mm_or_si128(esc, cr), lf), control);
    const __m128i unpaired = _mm_xor_si128(cr, is(next, '\n'));
    const __m128i escAlone = _mm_andnot_si128(is(next, '['), esc);
    marks.refused |= bits(_mm_or_si128(_mm_or_si128(otherControl, unpaired), escAlone)) << part;
    marks.lf |= bits(lf) << part;
    marks.esc |= bits(esc) << part;
    marks.parameters |= bits(platform::byte_scan::ParameterBytes::Marks(bytes)) << part;
    marks.m |= bits(is(bytes, 'm')) << part;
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
    const bool escAlone = byte == '\x1b' && step[i + 1] != '[';
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (otherControl || unpaired || escAlone) marks.refused |= bit;
    if (byte == '\n') marks.lf |= bit;
    if (byte == '\x1b') marks.esc |= bit;
    if (platform::byte_scan::ParameterBytes::Is(byte)) marks.parameters |= bit;
    if (byte == 'm') marks.m |= bit;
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

// Follows colour sequences from step to step, for the byte each one's parameters end at, which
// must be its m. Adding the place of a sequence's first parameter, two after its ESC, to the
// parameter bytes carries through them onto the byte after the last (with no parameters, the sum
// marks that first place itself); a sequence whose parameters run on past a step carries into
// the next. A mark falls on a byte of the sequence's own line, as an LF or CR cut it short.
class SequenceEnds {
 public:
  // The places of the step where a sequence's parameters end on a byte other than m.
  std::uint64_t Unfinished(const StepMarks& marks) {
    const std::uint64_t firstParameter = marks.esc << 2 | escBefore_ >> 62;
    const std::uint64_t partial = marks.parameters + firstParameter;
    const std::uint64_t sum = partial + carry_;
    carry_ = partial < firstParameter || sum < partial;
    escBefore_ = marks.esc;
    return sum & ~marks.parameters & ~marks.m;
  }

 private:
  std::uint64_t escBefore_ = 0;  // none before the text: its first byte starts a line
  std::uint64_t carry_ = 0;
};

}  // namespace

std::size_t LinesAsTheyStand(std::string_view text, std::size_t maxLength, std::size_t enough) {
  // A line feed first ends an empty line without its CR.
  if (text.empty() || text.front() == '\n') return 0;
  SequenceEnds sequences;
  std::size_t lineStart = 0;
  for (std::size_t at = 0;; at += kStep) {
    const StepMarks marks = MarkStepAt(text, at);
    // A sequence cut short by an LF leaves its mark on the LF, but its line is refused already:
    // its LF comes without a CR.
    const std::uint64_t refused = marks.refused | sequences.Unfinished(marks);
    const auto refusedAt = static_cast<std::size_t>(std::countr_zero(refused));
    for (std::uint64_t ends = marks.lf; ends != 0; ends &= ends - 1) {
      const std::size_t end = static_cast<std::size_t>(std::countr_zero(ends));
      // A line ending after a refused byte holds it; one refused on its LF belongs to the next.
      if (end > refusedAt) return lineStart;
      // The characters of the line run up to its CR.
      if (at + end - 1 - lineStart > maxLength) return lineStart;
      lineStart = at + end + 1;
      if (lineStart >= enough) return lineStart;
    }
    if (refused != 0) return lineStart;
    // A line already longer than can pass: its CR comes after more than maxLength characters.
    if (at + kStep > lineStart + maxLength + 1) return lineStart;
  }
}

}  // namespace doorkit
