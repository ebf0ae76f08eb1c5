#include "setup/closing_text.h"

#include <cstdint>
#include <optional>

#include "platform/ansi_interpreter.h"
#include "platform/pc_color.h"

namespace setup {
namespace {

constexpr std::string_view kResetColours = "\x1b[0m";
constexpr std::uint8_t kBlinkBit = 0x80;

// The colour sequence of a PC attribute: bright foregrounds bold, the blink bit as blink.
std::string ColourOf(std::uint8_t attr) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  std::string seq = "\x1b[0;";
  if (fg > 7) seq += "1;";
  if ((attr & kBlinkBit) != 0) seq += "5;";
  seq += "3" + std::to_string(platform::AnsiColorFromPc(fg & 7));
  return seq + ";4" + std::to_string(platform::AnsiColorFromPc(bg)) + "m";
}

// A blank shows only its background: it keeps the colour in force when the background is the same
// (the terminal's own colours count as black).
bool ShowsAs(const platform::Cell& cell, std::optional<std::uint8_t> current) {
  constexpr std::uint8_t kBackgroundAndBlink = 0xF0;
  const std::uint8_t shown = current.value_or(platform::Attribute(platform::Bg::kBlack, platform::Fg::kLightGrey));
  return cell.ch == ' ' && (cell.attr & kBackgroundAndBlink) == (shown & kBackgroundAndBlink);
}

void AppendRow(std::string& out, const platform::TextScreen& screen, const platform::ConsoleCharset& charset, int row) {
  int last = platform::TextScreen::kCols;
  while (last >= 1 && ShowsAs(screen.At(row, last), std::nullopt)) --last;
  std::optional<std::uint8_t> current;  // the terminal's own colours
  for (int col = 1; col <= last; ++col) {
    const platform::Cell& cell = screen.At(row, col);
    if (!ShowsAs(cell, current) && cell.attr != current) {
      current = cell.attr;
      out += ColourOf(cell.attr);
    }
    out += charset.Plain(cell.ch);
  }
  if (current) out += kResetColours;
  out += "\r\n";
}

}  // namespace

std::string ClosingScreenText(const platform::TextScreen& screen, const platform::ConsoleCharset& charset) {
  std::string out = std::string(kResetColours) + "\x1b[H\x1b[2J";
  for (int row = 1; row < screen.CursorRow(); ++row) AppendRow(out, screen, charset, row);
  return out;
}

}  // namespace setup
