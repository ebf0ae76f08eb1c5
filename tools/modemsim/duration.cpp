/*
 * Converts a written time to whole milliseconds with integer arithmetic, giving nothing for
 * malformed or overlong input.
 */
#include "modemsim/duration.h"

#include <algorithm>

namespace modemsim {
namespace {

constexpr long long kMaxDurationMs = 24LL * 3600 * 1000;

}  // namespace

std::optional<Millis> ParseDuration(std::string_view text) {
  std::string_view number = text;
  long long unitMs = 1000;
  // Tested before s, since 200ms ends in s too.
  if (number.ends_with("ms")) {
    number.remove_suffix(2);
    unitMs = 1;
  } else if (number.ends_with("s")) {
    number.remove_suffix(1);
  }
  // The number is read in thousandths, with at most three digits after the point.
  long long thousandths = 0;
  int fractionDigits = -1;  // -1 until the point
  bool valid = !number.empty();
  for (const char ch : number) {
    if (ch == '.' && fractionDigits < 0) {
      fractionDigits = 0;
    } else if (ch >= '0' && ch <= '9' && fractionDigits < 3 && thousandths <= kMaxDurationMs * 1000) {
      thousandths = thousandths * 10 + (ch - '0');
      if (fractionDigits >= 0) ++fractionDigits;
    } else {
      valid = false;
    }
  }
  // Pads to three decimals: 1.5 is read as 15 with one fraction digit and becomes 1500, while 200
  // becomes 200000, which with ms as the unit gives 200.
  for (int digits = std::max(fractionDigits, 0); digits < 3; ++digits) thousandths *= 10;
  const long long ms = thousandths * unitMs / 1000;
  // fractionDigits is 0 only when the point has no digit after it, as in 5. with nothing more.
  if (!valid || fractionDigits == 0 || ms > kMaxDurationMs) return std::nullopt;
  return Millis(ms);
}

}  // namespace modemsim
