#pragma once
// The sixteen colours of the PC text screen and the attribute byte they make. A foreground is any
// of the sixteen; a background is one of the eight low ones, since the attribute's top bit is
// blink, not intensity. The two are distinct types and every writer takes the background first,
// so a call that swaps them does not compile. Numbers cross only at a boundary: a colour read
// from a file or a sequence, an attribute byte, an ANSI number.
#include <cstdint>

namespace platform {

enum class Fg : std::uint8_t {
  kBlack,
  kBlue,
  kGreen,
  kCyan,
  kRed,
  kMagenta,
  kBrown,
  kLightGrey,
  kDarkGrey,
  kLightBlue,
  kLightGreen,
  kLightCyan,
  kLightRed,
  kLightMagenta,
  kYellow,
  kWhite,
};

// The low eight of the foregrounds, by the same names and numbers.
enum class Bg : std::uint8_t {
  kBlack,
  kBlue,
  kGreen,
  kCyan,
  kRed,
  kMagenta,
  kBrown,
  kLightGrey,
};

// The PC colour number: 0..15 for a foreground, 0..7 for a background.
constexpr int ColorNumber(Fg fg) { return static_cast<int>(fg); }
constexpr int ColorNumber(Bg bg) { return static_cast<int>(bg); }

// A colour number read from outside; only its low four (foreground) or three (background) bits count.
constexpr Fg FgFromNumber(int number) { return static_cast<Fg>(number & 0x0F); }
constexpr Bg BgFromNumber(int number) { return static_cast<Bg>(number & 0x07); }

// The attribute byte of a text-mode cell: background in bits 4..6, foreground in bits 0..3.
constexpr std::uint8_t Attribute(Bg bg, Fg fg) {
  return static_cast<std::uint8_t>(ColorNumber(bg) << 4 | ColorNumber(fg));
}

}  // namespace platform
