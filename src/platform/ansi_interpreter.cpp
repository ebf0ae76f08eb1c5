#include "platform/ansi_interpreter.h"

#include <algorithm>
#include <array>

#include "platform/byte_scan.h"

namespace platform {
namespace {

constexpr int kRows = TextScreen::kRows;
constexpr int kCols = TextScreen::kCols;
constexpr int kTabWidth = 8;
// Of lines that scroll out of sight, so many are read first for the colours they leave in the
// last row: usually enough to reach all its columns.
constexpr std::size_t kLinesReadFirst = 8;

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
    // The column is reset here because LineFeed keeps it.
    MoveCursor(row, 1);
    LineFeed();
  }
}

// The part of the run that fits on the cursor's row, with the same effect as printing it byte by
// byte: the cursor wraps after a character in column 80.
std::size_t AnsiInterpreter::PrintRun(std::string_view run) {
  const int row = screen_.CursorRow();
  const int col = screen_.CursorCol();
  // From column 78 there is room for 3: a run of 5 writes 3, wraps and returns 3.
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
  // On the last row the text moves up instead of the cursor, and the freed row takes the current
  // colour.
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
      // Calling an empty std::function would throw.
      if (bell_) bell_();
      break;
    case '\t':
      // Stops are at 9, 17, 25 and so on: columns 1 to 8 go to 9, and from 73 on the result 81 is
      // held at 80.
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
  // An explicit 0 counts as 1, so ESC[0A still moves up one row.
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
      // Shares its one slot with ESC 7 and ESC 8; colours are not saved.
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
  // Keeps sequences such as ESC # 8 from being taken for ESC 8.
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

bool AnsiInterpreter::Rendition::Resets(const CsiSequence& s) {
  const int count = std::max(1, s.count);
  for (int i = 0; i < count; ++i)
    if (s.Param(i, 0) == 0) return true;
  return false;
}

namespace {

// The length of the colour sequence ESC [ digits and ';' m at `at`, or 0 when something else
// stands there or the bytes end inside it. Only its form is read.
std::size_t ColourSequenceAt(std::string_view bytes, std::size_t at) {
  if (at + 1 >= bytes.size() || bytes[at + 1] != '[') return 0;
  const std::size_t final = SkipDigitsAndSemicolons(bytes, at + 2);
  return final < bytes.size() && bytes[final] == 'm' ? final + 1 - at : 0;
}

// Whether every control byte before `end` is CR, LF or the ESC of a colour sequence (which may
// end after `end`).
bool PlainBefore(std::string_view bytes, std::size_t end) {
  const auto notColour = [bytes](std::size_t at) { return bytes[at] != '\x1b' || ColourSequenceAt(bytes, at) == 0; };
  return FindFirstWhere<byte_scan::ControlBytesButLineEnds>(bytes.substr(0, end), 0, notColour) == end;
}

// The parameters of the colour sequence at `at` of plain bytes, as the parser takes them; never read
// past the bytes' end.
CsiSequence ColourParametersAt(std::string_view plain, std::size_t at) {
  CsiSequence sequence;
  for (std::size_t i = at + 2; i < plain.size() && plain[i] != 'm'; ++i) AddParameterByte(sequence, plain[i]);
  return sequence;
}

// The column after `n` characters of text from `col`: a character in the last column moves the
// cursor to the next line's first.
int ColumnAfterText(int col, std::size_t n) {
  return static_cast<int>((static_cast<std::size_t>(col - 1) + n) % kCols) + 1;
}

// The start of the line `lines` lines before the one starting at `to`, or 0.
std::size_t StartOfLinesBefore(std::string_view plain, std::size_t to, std::size_t lines) {
  std::size_t start = to;
  for (std::size_t i = 0; i < lines && start > 0; ++i) {
    const std::size_t end = start < 2 ? std::string_view::npos : plain.rfind('\n', start - 2);
    start = end == std::string_view::npos ? 0 : end + 1;
  }
  return start;
}

}  // namespace

void AnsiInterpreter::LastRowColours::TakeUnreached(const LastRowColours& earlier) {
  for (std::size_t c = 0; c < attr.size(); ++c) {
    if (reached[c] || !earlier.reached[c]) continue;
    attr[c] = earlier.attr[c];
    reached[c] = true;
  }
}

bool AnsiInterpreter::LastRowColours::AllReached() const {
  return std::all_of(reached.begin(), reached.end(), [](bool r) { return r; });
}

AnsiInterpreter::PlainState AnsiInterpreter::PlainStateAt(std::string_view plain, std::size_t at) const {
  PlainState state{rendition_, screen_.CursorCol()};
  std::size_t selectFrom = 0;
  for (std::size_t esc = at; esc > 0;) {
    esc = plain.rfind('\x1b', esc - 1);
    if (esc == std::string_view::npos) break;
    if (Rendition::Resets(ColourParametersAt(plain, esc))) {
      state.rendition = Rendition{};
      selectFrom = esc;
      break;
    }
  }
  for (std::size_t esc = plain.find('\x1b', selectFrom); esc < at; esc = plain.find('\x1b', esc + 1))
    state.rendition.Select(ColourParametersAt(plain, esc));
  const std::size_t cr = at == 0 ? std::string_view::npos : plain.rfind('\r', at - 1);
  std::size_t text = 0;
  for (std::size_t from = cr == std::string_view::npos ? 0 : cr + 1; from < at;) {
    const std::size_t control = std::min(FindControlByte(plain, from), at);
    text += control - from;
    from = control < at && plain[control] == '\x1b' ? control + ColourSequenceAt(plain, control) : control + 1;
  }
  if (cr != std::string_view::npos) state.col = 1;
  state.col = ColumnAfterText(state.col, text);
  return state;
}

void AnsiInterpreter::ColourLastRow(std::string_view plain, std::size_t from, std::size_t to, PlainState state,
                                    LastRowColours& lastRow) {
  for (std::size_t at = from; at < to;) {
    const std::size_t control = std::min(FindControlByte(plain, at), to);
    // Of a run longer than a row, only the last row's worth is left in sight.
    std::size_t n = control - at;
    if (n > kCols) {
      state.col = ColumnAfterText(state.col, n - kCols);
      n = kCols;
    }
    const std::uint8_t attr = state.rendition.Attribute();
    while (n > 0) {
      const std::size_t k = std::min(n, static_cast<std::size_t>(kCols - state.col + 1));
      std::fill_n(lastRow.attr.begin() + (state.col - 1), k, attr);
      std::fill_n(lastRow.reached.begin() + (state.col - 1), k, true);
      n -= k;
      state.col = ColumnAfterText(state.col, k);
    }
    at = control;
    if (at >= to) break;
    if (plain[at] == '\x1b') {
      state.rendition.Select(ColourParametersAt(plain, at));
      at += ColourSequenceAt(plain, at);
      continue;
    }
    if (plain[at] == '\r') state.col = 1;
    ++at;
  }
}

std::size_t AnsiInterpreter::SkipLinesScrolledOff(std::string_view bytes, int bottom, bool blankKeepsColours,
                                                  TextForm form) {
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
  if (form != TextForm::kColourLines && !PlainBefore(bytes, bytes.rfind('\n'))) return 0;
  const std::string_view skipped = bytes.substr(0, cut);
  const PlainState end = PlainStateAt(skipped, cut);
  LastRowColours lastRow;
  if (blankKeepsColours) {
    // The last row's colours are those of the text that last reached each column: that of the
    // last few skipped lines and, in the columns they leave, that of all the lines before, over
    // the row's colours as they are now.
    const std::size_t from = StartOfLinesBefore(skipped, cut, kLinesReadFirst);
    ColourLastRow(skipped, from, cut, PlainStateAt(skipped, from), lastRow);
    if (!lastRow.AllReached()) {
      LastRowColours earlier;
      for (int c = 1; c <= kCols; ++c) earlier.attr[static_cast<std::size_t>(c - 1)] = screen_.At(bottom, c).attr;
      earlier.reached.fill(true);
      ColourLastRow(skipped, 0, from, PlainStateAt(skipped, 0), earlier);
      lastRow.TakeUnreached(earlier);
    }
  }
  // Right after a line end's scroll: the last row is blank, in its kept colours or the new ones.
  rendition_ = end.rendition;
  for (int c = 1; c <= kCols; ++c)
    screen_.Put(bottom, c, ' ', blankKeepsColours ? lastRow.attr[static_cast<std::size_t>(c - 1)] : Attribute());
  screen_.SetCursor(bottom, end.col);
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

// Modes 0 and 1 both include the cursor's own cell, and the cursor stays put.
void AnsiInterpreter::EraseInLine(int mode) {
  const int row = screen_.CursorRow();
  const int col = screen_.CursorCol();
  const std::uint8_t attr = Attribute();
  if (mode == 0) screen_.Fill(row, col, row, kCols, ' ', attr);
  if (mode == 1) screen_.Fill(row, 1, row, col, ' ', attr);
  if (mode == 2) screen_.Fill(row, 1, row, kCols, ' ', attr);
}

}  // namespace platform
