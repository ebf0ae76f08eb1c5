/*
 * Translates the kit's column-first calls into the text screen's row-first ones and builds lines,
 * boxes and shadows from its Fill and Put. GlyphsOf chooses the characters for a style, and both
 * HorizontalLine and Box draw with them. Nothing here presents the screen or remembers what it
 * covers.
 */
#include "tui/draw.h"

#include "platform/pc_color.h"

namespace tui {
namespace {

struct FrameGlyphs {
  std::uint8_t topLeft, topRight, bottomLeft, bottomRight, across, down;
};

// The values follow the member order of FrameGlyphs, so neither can be reordered alone. The return
// behind the switch serves a value outside the enumeration with the single frame.
FrameGlyphs GlyphsOf(FrameStyle style) {
  switch (style) {
    case FrameStyle::kSingle: return {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
    case FrameStyle::kDouble: return {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};
    case FrameStyle::kDoubleOverSingle:
    case FrameStyle::kShadowed: return {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3};
  }
  return {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
}

// The shadow keeps the characters under it and shows them dark grey on black.
void DarkenCell(platform::TextScreen& screen, int col, int row) {
  screen.Put(row, col, screen.At(row, col).ch, platform::Attribute(platform::Bg::kBlack, platform::Fg::kDarkGrey));
}

}  // namespace

void WriteAt(platform::TextScreen& screen, int col, int row, std::uint8_t attr, std::string_view text) {
  screen.WriteAt(row, col, text, attr);
}

// A text of 17 characters starts at 40 - 8 = 32. Up to 79 characters the start is column 1 or
// later; 80 would give column 0.
int CentredColumn(std::string_view text) { return 40 - static_cast<int>(text.size()) / 2; }

void WriteCentred(platform::TextScreen& screen, int row, std::uint8_t attr, std::string_view text) {
  screen.WriteAt(row, CentredColumn(text), text, attr);
}

void HorizontalLine(platform::TextScreen& screen, int left, int right, int row, std::uint8_t attr,
                    FrameStyle style) {
  screen.Fill(row, left, row, right, GlyphsOf(style).across, attr);
}

void FillRect(platform::TextScreen& screen, int left, int top, int right, int bottom, std::uint8_t attr,
              std::uint8_t ch) {
  screen.Fill(top, left, bottom, right, ch, attr);
}

void Box(platform::TextScreen& screen, int left, int top, int right, int bottom, std::uint8_t attr,
         FrameStyle style, bool clearInside) {
  // The inside and the edges stop one cell short of the corners, which are put separately. With
  // clearInside false, whatever stood inside the frame stays.
  const FrameGlyphs g = GlyphsOf(style);
  if (clearInside) screen.Fill(top + 1, left + 1, bottom - 1, right - 1, ' ', attr);
  screen.Fill(top, left + 1, top, right - 1, g.across, attr);
  screen.Fill(bottom, left + 1, bottom, right - 1, g.across, attr);
  screen.Fill(top + 1, left, bottom - 1, left, g.down, attr);
  screen.Fill(top + 1, right, bottom - 1, right, g.down, attr);
  screen.Put(top, left, g.topLeft, attr);
  screen.Put(top, right, g.topRight, attr);
  screen.Put(bottom, left, g.bottomLeft, attr);
  screen.Put(bottom, right, g.bottomRight, attr);
  if (style != FrameStyle::kShadowed) return;
  // The shadow is two columns wide and one row high, shifted off the top left corner. For a box
  // from column 15, row 6 to column 65, row 20 it darkens columns 66 and 67 on rows 7 to 21, then
  // columns 17 to 65 on row 21.
  for (int row = top + 1; row <= bottom + 1; ++row) {
    DarkenCell(screen, right + 1, row);
    DarkenCell(screen, right + 2, row);
  }
  for (int col = left + 2; col <= right; ++col) DarkenCell(screen, col, bottom + 1);
}

}  // namespace tui
