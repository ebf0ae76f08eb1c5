#include "platform/ansi_interpreter.h"

#include <algorithm>
#include <array>

#include "platform/byte_scan.h"

namespace platform {
namespace {

constexpr int kRows = TextScreen::kRows;
constexpr int kCols = TextScreen::kCols;
constexpr int kTabWidth = 8;

}  // namespace

AnsiInterpreter::AnsiInterpreter(TextScreen& screen) : screen_(screen) {}

std::uint8_t AnsiInterpreter::Rendition::Attribute() const {
  int f = fg | (bold ? 8 : 0);
  int b = bg;
  if (reverse) {
    const int swapped = f & 7;
    f = b | (f & 8);
    b = swapped;
  }
  if (conceal) f = b;
  return static_cast<std::uint8_t>((blink ? 0x80 : 0) | (b << 4) | f);
}

// Text goes where the cursor is; past column 80 the cursor moves to the next line at once, as the
// PC's teletype output does.
void AnsiInterpreter::Print(std::uint8_t ch) {
  const int row = screen_.CursorRow();
  const int col = screen_.CursorCol();
  screen_.Put(row, col, ch, Attribute());
  if (col < kCols) {
    MoveCursor(row, col + 1);
  } else {
    MoveCursor(row, 1);
    LineFeed();
  }
}

// The part of the run that fits on the cursor's row, with the same effect as printing it byte by
// byte: the cursor wraps after a character in column 80.
std::size_t AnsiInterpreter::PrintRun(std::string_view run) {
  const int row = screen_.CursorRow();
  const int col = screen_.CursorCol();
  const auto room = static_cast<std::size_t>(kCols - col + 1);
  const std::size_t n = std::min(run.size(), room);
  screen_.WriteAt(row, col, run.substr(0, n), Attribute());
  if (n < room) {
    MoveCursor(row, col + static_cast<int>(n));
  } else {
    MoveCursor(row, 1);
    LineFeed();
  }
  return n;
}

void AnsiInterpreter::LineFeed() {
  const int row = screen_.CursorRow();
  if (row < kRows) {
    MoveCursor(row + 1, screen_.CursorCol());
    return;
  }
  screen_.ScrollUp(1, kRows);
  screen_.Fill(kRows, 1, kRows, kCols, ' ', Attribute());
}

void AnsiInterpreter::Execute(std::uint8_t control) {
  switch (control) {
    case '\r':
      MoveCursor(screen_.CursorRow(), 1);
      break;
    case '\n':
      LineFeed();
      break;
    case '\b':
      MoveCursor(screen_.CursorRow(), screen_.CursorCol() - 1);
      break;
    case '\a':
      if (bell_) bell_();
      break;
    case '\t':
      MoveCursor(screen_.CursorRow(), std::min(kCols, (screen_.CursorCol() - 1) / kTabWidth * kTabWidth + kTabWidth + 1));
      break;
    case '\f':
      EraseInDisplay(2);
      break;
    default:
      break;
  }
}

void AnsiInterpreter::CsiDispatch(const CsiSequence& s) {
  if (s.privateMarker != 0 || s.intermediate != 0) return;  // modes and private sequences
  const int row = screen_.CursorRow();
  const int col = screen_.CursorCol();
  const int n = std::max(1, s.Param(0, 1));
  switch (s.final) {
    case 'm':
      SelectGraphicRendition(s);
      break;
    case 'H':
    case 'f':
      MoveCursor(std::max(1, s.Param(0, 1)), std::max(1, s.Param(1, 1)));
      break;
    case 'A':
      MoveCursor(row - n, col);
      break;
    case 'B':
      MoveCursor(row + n, col);
      break;
    case 'C':
      MoveCursor(row, col + n);
      break;
    case 'D':
      MoveCursor(row, col - n);
      break;
    case 's':
      savedRow_ = row;
      savedCol_ = col;
      break;
    case 'u':
      MoveCursor(savedRow_, savedCol_);
      break;
    case 'J':
      EraseInDisplay(s.Param(0, 0));
      break;
    case 'K':
      EraseInLine(s.Param(0, 0));
      break;
    default:
      break;
  }
}

void AnsiInterpreter::EscDispatch(std::uint8_t intermediate, std::uint8_t final) {
  if (intermediate != 0) return;
  if (final == '7') {
    savedRow_ = screen_.CursorRow();
    savedCol_ = screen_.CursorCol();
  } else if (final == '8') {
    MoveCursor(savedRow_, savedCol_);
  }
}

void AnsiInterpreter::Rendition::Select(const CsiSequence& s) {
  const int count = std::max(1, s.count);
  for (int i = 0; i < count; ++i) {
    const int p = s.Param(i, 0);
    if (p >= 30 && p <= 37) {
      fg = PcColorFromAnsi(p - 30);
    } else if (p >= 40 && p <= 47) {
      bg = PcColorFromAnsi(p - 40);
    } else if (p >= 90 && p <= 97) {  // the bright foregrounds of later terminals
      fg = PcColorFromAnsi(p - 90);
      bold = true;
    } else {
      switch (p) {
        case 0:
          *this = Rendition{};
          break;
        case 1: bold = true; break;
        case 22: bold = false; break;
        case 5:
        case 6: blink = true; break;
        case 25: blink = false; break;
        case 7: reverse = true; break;
        case 27: reverse = false; break;
        case 8: conceal = true; break;
        case 28: conceal = false; break;
        case 39: fg = 7; break;
        case 49: bg = 0; break;
        default: break;
      }
    }
  }
}

namespace {

// The length of the colour sequence ESC [ digits and ';' m at `at`, or 0 when something else
// stands there or the bytes end inside it. Only its form is read.
std::size_t ColourSequenceAt(std::string_view bytes, std::size_t at) {
  std::size_t i = at + 1;
  if (i >= bytes.size() || bytes[i] != '[') return 0;
  for (++i; i < bytes.size(); ++i) {
    if (bytes[i] == 'm') return i + 1 - at;
    if (!IsParameterByte(bytes[i])) return 0;
  }
  return 0;
}

// Whether the bytes up to their last line end are text, CR, LF and colour sequences only.
bool PlainUpToLastLineEnd(std::string_view bytes) {
  const std::size_t lastEnd = bytes.rfind('\n');
  if (lastEnd == std::string_view::npos) return true;
  for (std::size_t at = FindControlByte(bytes, 0); at < lastEnd; at = FindControlByte(bytes, at)) {
    const char c = bytes[at];
    if (c == '\r' || c == '\n') {
      ++at;
      continue;
    }
    const std::size_t length = c == '\x1b' ? ColourSequenceAt(bytes, at) : 0;
    if (length == 0) return false;
    at += length;
  }
  return true;
}

}  // namespace

std::size_t AnsiInterpreter::SkipLinesScrolledOff(std::string_view bytes, int bottom, bool blankKeepsColours) {
  if (parser_.CurrentState() != AnsiParser::State::kGround || screen_.CursorRow() != bottom) return 0;
  // The cut follows the line end that leaves `bottom` line ends after it: they scroll every row
  // that the skipped lines leave on the screen out of sight.
  std::size_t cut = bytes.size();
  for (int ends = 0; ends <= bottom; ++ends) {
    if (cut == 0) return 0;
    const std::size_t end = bytes.rfind('\n', cut - 1);
    if (end == std::string_view::npos) return 0;
    cut = end;
  }
  ++cut;
  if (!PlainUpToLastLineEnd(bytes.substr(cut))) return 0;
  Rendition rendition = rendition_;
  int col = screen_.CursorCol();
  std::array<std::uint8_t, kCols> lastRow{};  // the colours of the last row, which its blanking keeps
  for (int c = 1; c <= kCols; ++c) lastRow[static_cast<std::size_t>(c - 1)] = screen_.At(bottom, c).attr;
  const std::string_view skipped = bytes.substr(0, cut);
  CsiSequence sequence;  // each colour sequence's parameters in turn
  for (std::size_t at = 0; at < cut;) {
    const std::size_t control = FindControlByte(skipped, at);
    // Text from the cursor on; a character in the last column moves the cursor to the next line.
    for (std::size_t n = control - at; n > 0;) {
      const std::size_t k = std::min(n, static_cast<std::size_t>(kCols - col + 1));
      if (blankKeepsColours) std::fill_n(lastRow.begin() + (col - 1), k, rendition.Attribute());
      n -= k;
      col += static_cast<int>(k);
      if (col > kCols) col = 1;
    }
    at = control;
    if (at >= cut) break;
    if (skipped[at] == '\r') col = 1;
    if (skipped[at] == '\r' || skipped[at] == '\n') {
      ++at;
      continue;
    }
    const std::size_t length = skipped[at] == '\x1b' ? ColourSequenceAt(skipped, at) : 0;
    if (length == 0) return 0;
    // Its parameters as the parser takes them: the bytes between ESC [ and m.
    sequence.count = 0;
    for (const char byte : skipped.substr(at + 2, length - 3)) AddParameterByte(sequence, byte);
    rendition.Select(sequence);
    at += length;
  }
  // Right after a line end's scroll: the last row is blank, in its kept colours or the new ones.
  rendition_ = rendition;
  for (int c = 1; c <= kCols; ++c)
    screen_.Put(bottom, c, ' ', blankKeepsColours ? lastRow[static_cast<std::size_t>(c - 1)] : Attribute());
  screen_.SetCursor(bottom, col);
  return cut;
}

// Erasing fills with the current colour, as the DOS driver does. Mode 2 also homes the cursor.
void AnsiInterpreter::EraseInDisplay(int mode) {
  const int row = screen_.CursorRow();
  const std::uint8_t attr = Attribute();
  if (mode == 0) {
    EraseInLine(0);
    screen_.Fill(row + 1, 1, kRows, kCols, ' ', attr);
  } else if (mode == 1) {
    screen_.Fill(1, 1, row - 1, kCols, ' ', attr);
    EraseInLine(1);
  } else if (mode == 2) {
    screen_.Fill(1, 1, kRows, kCols, ' ', attr);
    MoveCursor(1, 1);
  }
}

void AnsiInterpreter::EraseInLine(int mode) {
  const int row = screen_.CursorRow();
  const int col = screen_.CursorCol();
  const std::uint8_t attr = Attribute();
  if (mode == 0) screen_.Fill(row, col, row, kCols, ' ', attr);
  if (mode == 1) screen_.Fill(row, 1, row, col, ' ', attr);
  if (mode == 2) screen_.Fill(row, 1, row, kCols, ' ', attr);
}

}  // namespace platform
