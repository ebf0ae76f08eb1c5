/*
 * Trims, pads, re-cases and converts short texts, returning a new value each time and keeping no
 * state. The padding, centring and repeating functions hold their result to kMaxString; trimming,
 * word picking, casing and path building do not. ValWord and ValErrorPos run the same parse in Val
 * and hand out one half of its result each, so a caller that must tell a real 0 from bad text
 * needs both.
 */
#include "doorkit/strings.h"

#include <algorithm>
#include <cstdio>

#include "platform/files.h"

namespace doorkit {

std::string LeftStr(std::string_view s, std::size_t n) { return Cut(s, n); }

std::string TrimLeft(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(s.substr(first));
}

std::string TrimRight(std::string_view s) {
  const std::size_t last = s.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(s.substr(0, last + 1));
}

std::string Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

// Cuts as well as pads, so the result is exactly n wide: "abcdef" at 4 becomes "abcd".
std::string PadRight(std::string_view s, std::size_t n) {
  n = std::min(n, kMaxString);
  std::string out = Cut(s, n);
  out.resize(n, ' ');
  return out;
}

std::string PadLeft(std::string_view s, std::size_t n) {
  n = std::min(n, kMaxString);
  if (s.size() >= n) return Cut(s, n);
  return std::string(n - s.size(), ' ') + std::string(s);
}

std::string CenterStr(std::string_view s, std::size_t width, bool fill) {
  std::string out(s);
  // An odd spare blank falls to the right: "abc" in width 8 gets 2 blanks in front, and 3 behind
  // only with fill. A text wider than width is not cut to it.
  if (s.size() < width) out.insert(0, (width - s.size()) / 2, ' ');
  if (fill && out.size() < width) out.resize(width, ' ');
  return Cut(out, kMaxString);
}

std::string Replicate(char ch, int n) { return n < 1 ? std::string() : Cut(std::string(static_cast<std::size_t>(n), ch), kMaxString); }

std::string FirstWords(std::string_view s, int n) {
  std::string out;
  int words = 0;
  std::size_t pos = 0;
  while (words < n && pos < s.size()) {
    while (pos < s.size() && s[pos] == ' ') ++pos;
    if (pos >= s.size()) break;
    std::size_t end = s.find(' ', pos);
    if (end == std::string_view::npos) end = s.size();
    // Runs of blanks shrink to one and leading ones vanish: the first 2 words of "  a   b c" are
    // "a b".
    if (!out.empty()) out += ' ';
    out.append(s.substr(pos, end - pos));
    ++words;
    pos = end;
  }
  return out;
}

std::string LongToStr(std::int32_t value) { return std::to_string(value); }
std::string WordToStr(std::uint16_t value) { return std::to_string(value); }

std::string HexWord(std::uint16_t value) {
  char buffer[5];
  std::snprintf(buffer, sizeof buffer, "%04X", value);
  return buffer;
}

std::string ProperName(std::string_view s) {
  std::string out(s);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const bool wordStart = i == 0 || out[i - 1] == ' ' || out[i - 1] == '-';
    out[i] = wordStart ? UpCase(out[i]) : LowCase(out[i]);
  }
  return out;
}

std::string AddBackslash(std::string_view path) {
  std::string out(path);
  // An empty path stays empty, since a lone backslash would name the root directory.
  if (!out.empty() && out.back() != '\\') out += '\\';
  return out;
}

bool FileExists(std::string_view name) { return platform::PatternExists(name); }

std::string FlagByteToStr(std::uint8_t value) {
  std::string out(8, '-');
  // Bit 0 is the leftmost character: 0x05 gives "X-X-----".
  for (int bit = 0; bit < 8; ++bit)
    if (value & (1u << bit)) out[static_cast<std::size_t>(bit)] = 'X';
  return out;
}

namespace {

// Val of the original run-time library: optional leading blanks, an optional sign, digits; the
// error position is that of the first character that does not fit (1-based), 0 for a number.
struct ValResult {
  std::uint16_t value = 0;
  int errorPos = 0;
};

ValResult Val(std::string_view s) {
  ValResult r;
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  const std::size_t digitsStart = i;
  // Masked to 16 bits after each digit, so a long number cannot overflow the 32-bit value; "65537"
  // ends as 1.
  std::uint32_t value = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') value = (value * 10 + static_cast<std::uint32_t>(s[i++] - '0')) & 0xFFFFu;
  if (i == digitsStart || i != s.size()) {
    // "12x" fails at 3; a text that ends before its first digit fails one past its end, so "-"
    // gives 2. The value stays 0 on failure.
    r.errorPos = static_cast<int>(i == digitsStart && i == s.size() ? s.size() + 1 : i + 1);
    if (s.empty()) r.errorPos = 1;
    return r;
  }
  // A negative number is stored as its two's complement: "-1" gives 65535.
  r.value = static_cast<std::uint16_t>(negative ? (0x10000u - value) & 0xFFFFu : value);
  return r;
}

}  // namespace

std::uint16_t ValWord(std::string_view s) { return Val(s).value; }
int ValErrorPos(std::string_view s) { return Val(s).errorPos; }

std::string VisibleControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Bytes from 80h up would be negative where char is signed and would pass for controls below.
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) {
      out += '^';
      // Flipping bit 6 gives the caret letter: 1Bh becomes 5Bh, "[", and 7Fh becomes 3Fh, "?".
      out += static_cast<char>(c ^ 0x40);
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace doorkit
