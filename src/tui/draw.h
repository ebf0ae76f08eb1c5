#pragma once
// The screen kit's drawing services on the text screen. Positions are given as the kit's users
// think of them, column first, then row, both counted from 1.
#include <cstdint>
#include <string_view>

#include "platform/text_screen.h"

namespace tui {

enum class FrameStyle {
  kSingle = 1,
  kDouble = 2,
  kDoubleOverSingle = 4,  // double lines across, single lines down
  kShadowed = 9,          // kDoubleOverSingle with a shadow below and to the right
};

// Block characters of CP437.
namespace glyph {
inline constexpr std::uint8_t kLightShade = 177;
inline constexpr std::uint8_t kFullBlock = 219;
}  // namespace glyph

void WriteAt(platform::TextScreen& screen, int col, int row, std::uint8_t attr, std::string_view text);
// The column where text centred on the row begins: 40 minus half its length.
int CentredColumn(std::string_view text);
void WriteCentred(platform::TextScreen& screen, int row, std::uint8_t attr, std::string_view text);
// A single (kSingle) or double (kDouble) line from column left to right.
void HorizontalLine(platform::TextScreen& screen, int left, int right, int row, std::uint8_t attr, FrameStyle style);
void FillRect(platform::TextScreen& screen, int left, int top, int right, int bottom, std::uint8_t attr,
              std::uint8_t ch);
// A frame on the rectangle's edges; with clearInside the inside is blanked in attr. kShadowed
// also darkens the shadow's cells, which lie outside the rectangle.
void Box(platform::TextScreen& screen, int left, int top, int right, int bottom, std::uint8_t attr,
         FrameStyle style, bool clearInside);

}  // namespace tui
