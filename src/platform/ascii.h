#pragma once
// The text helpers every layer shares. Case changes touch the ASCII letters only, whatever the
// locale: a path's non-ASCII bytes (a folder named in UTF-8 or Latin-1) and CP437 text stay as
// they are, so a stored path still names its folder.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

constexpr bool IsAsciiUpper(char ch) { return ch >= 'A' && ch <= 'Z'; }
constexpr bool IsAsciiLower(char ch) { return ch >= 'a' && ch <= 'z'; }
constexpr bool IsAsciiLetter(char ch) { return IsAsciiUpper(ch) || IsAsciiLower(ch); }

constexpr char UpCase(char ch) { return IsAsciiLower(ch) ? static_cast<char>(ch - ('a' - 'A')) : ch; }
constexpr char LowCase(char ch) { return IsAsciiUpper(ch) ? static_cast<char>(ch + ('a' - 'A')) : ch; }
std::string UpperStr(std::string_view s);
// True when a and b differ at most in the case of their ASCII letters (a hot loop's compare, so
// it stays inline).
inline bool EqualNoCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return UpCase(x) == UpCase(y); });
}

// s cut to max characters (the store into a counted-string field of that size).
std::string Cut(std::string_view s, std::size_t max);

}  // namespace platform
