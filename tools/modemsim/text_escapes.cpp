/*
 * Turns bytes into printable text and back through one shared table of named escapes, so Unescaped
 * restores exactly the bytes that Escaped was given. Escaped takes any byte, while Unescaped drops
 * the whole result at the first bad escape.
 */
#include "modemsim/text_escapes.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace modemsim {
namespace {

struct NamedEscape {
  char letter;
  char byte;
};

constexpr std::array<NamedEscape, 6> kNamedEscapes = {{
    {'r', '\r'}, {'n', '\n'}, {'t', '\t'}, {'e', '\x1b'}, {'\\', '\\'}, {'"', '"'},
}};

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

}  // namespace

std::string Escaped(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (const char ch : bytes) {
    const auto named = std::find_if(kNamedEscapes.begin(), kNamedEscapes.end(),
                                    [ch](const NamedEscape& escape) { return escape.byte == ch; });
    // Where char is signed, 0xE9 is negative and %02X would print it as FFFFFFE9, cut short by the
    // buffer.
    const auto byte = static_cast<unsigned char>(ch);
    if (named != kNamedEscapes.end()) {
      text += '\\';
      text += named->letter;
    } else if (byte < 0x20 || byte >= 0x7f) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      text += hex;
    } else {
      text += ch;
    }
  }
  return text;
}

std::optional<std::string> Unescaped(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      bytes += text[i];
      continue;
    }
    // A backslash that ends the text has no letter to name its byte.
    if (++i == text.size()) return std::nullopt;
    const char letter = text[i];
    const auto named = std::find_if(kNamedEscapes.begin(), kNamedEscapes.end(),
                                    [letter](const NamedEscape& escape) { return escape.letter == letter; });
    if (named != kNamedEscapes.end()) {
      bytes += named->byte;
    } else if (letter == 'x' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      // Takes exactly two digits, unlike C, where a hex escape runs on: \x1B7 is 1 * 16 + 11 = 27,
      // then a plain 7.
      bytes += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      return std::nullopt;
    }
  }
  return bytes;
}

}  // namespace modemsim
