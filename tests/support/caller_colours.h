#pragma once
// What a caller's ANSI terminal shows of a byte stream, with the PC colour of every character, so
// that a test can hold each text to the colour it must appear in.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

struct PcColour {
  int bg = 0;
  int fg = 7;
  bool operator==(const PcColour&) const = default;
};

// One text and the colour it must show in.
struct ColouredText {
  std::string text;
  PcColour colour;
};

class CallerColours {
 public:
  // Reads the stream as an ANSI terminal does: SGR sequences set the colour (0 reset, 1 bright,
  // 30-37 and 40-47 the colours); other escape sequences show nothing.
  explicit CallerColours(std::string_view bytes);

  const std::string& Text() const { return text_; }
  // Empty when each text appears after the one before it and every character of it shows in its
  // colour; otherwise a description of the first that does not.
  std::string Mismatch(const std::vector<ColouredText>& expected) const;

 private:
  std::string text_;
  std::vector<PcColour> colours_;
};

}  // namespace testsupport
