#pragma once
// The text functions the kit and the door use everywhere. Strings are counted strings of up to
// 255 characters held in std::string; results longer than 255 are cut.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ascii.h"

namespace doorkit {

inline constexpr std::size_t kMaxString = 255;

// The shared ASCII helpers, under the kit's names.
using platform::Cut;
using platform::LowCase;
using platform::UpCase;
using platform::UpperStr;

std::string LeftStr(std::string_view s, std::size_t n);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
std::string Trim(std::string_view s);
std::string PadRight(std::string_view s, std::size_t n);
std::string PadLeft(std::string_view s, std::size_t n);
std::string CenterStr(std::string_view s, std::size_t width, bool fill);
std::string Replicate(char ch, int n);
std::string FirstWords(std::string_view s, int n);
std::string LongToStr(std::int32_t value);
std::string WordToStr(std::uint16_t value);
std::string HexWord(std::uint16_t value);
std::string ProperName(std::string_view s);
// A path with a backslash at its end; paths are never cut.
std::string AddBackslash(std::string_view path);
// True when an entry matches the whole name (DOS wildcards allowed), whatever its kind.
bool FileExists(std::string_view name);
// The text with every control byte (00h-1Fh, 7Fh) in caret form (ESC as "^[", CR as "^M", DEL as
// "^?"), for one line of a log: it shows what a caller sent without a terminal obeying it.
std::string VisibleControls(std::string_view text);
std::string FlagByteToStr(std::uint8_t value);

// The decimal value of s as a 16-bit number, 0 when s is not a number (Val with its error
// position ignored). The value wraps to 16 bits as the original's integer did.
std::uint16_t ValWord(std::string_view s);
// The error position of that conversion: 0 for a number, else the 1-based position of the first
// character that is not part of one.
int ValErrorPos(std::string_view s);

}  // namespace doorkit
