#include "platform/curses_renderer.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/ansi_interpreter.h"
#include "platform/console_charset.h"
#include "platform/cp437.h"
#include "platform/key_codes.h"
#include "platform/process.h"

// Last: terminfo's header defines macros (bell, lines, columns ...) that would clash with names
// in the headers above.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

namespace platform {
namespace {

constexpr int kColourPairs16 = 8 * 16;  // every background with every foreground

// Only the low three bits are mapped; the bright bit is added back as 8. The constructor asks for
// bright colours only when there are sixteen.
int CursesColour(int pc) { return AnsiColorFromPc(pc & 7) + ((pc & 8) ? 8 : 0); }

}  // namespace

TerminalType CursesRenderer::Probe(int outFd, const std::string& typeVariable) {
  TerminalType type;
  type.variable = typeVariable;
  type.term = GetEnv(typeVariable);
  if (::isatty(outFd) != 1) return type;
  if (type.term.empty()) {
    type.verdict = TerminalType::Verdict::kUnset;
    return type;
  }
  type.verdict = TerminalType::Verdict::kUnknown;
  for (const std::string& candidate : {type.term, FallbackTerminalType(type.term)}) {
    if (candidate.empty()) continue;
    int status = 0;
    if (setupterm(candidate.c_str(), outFd, &status) != OK) {
      if (status == 1) type.verdict = TerminalType::Verdict::kNotFullScreen;  // a printing terminal
      if (status != 0) return type;
      continue;  // no such description: try the close one
    }
    const char* moveCursor = tigetstr("cup");
    const bool fullScreen = moveCursor != nullptr && moveCursor != reinterpret_cast<char*>(-1);
    del_curterm(cur_term);  // only a probe: newterm sets the terminal up for real
    type.verdict = fullScreen ? TerminalType::Verdict::kUsable : TerminalType::Verdict::kNotFullScreen;
    if (fullScreen) type.description = candidate;
    return type;
  }
  return type;
}

CursesRenderer::CursesRenderer(const TerminalType& type, const ConsoleCharset& charset, int inFd, int outFd)
    : outFd_(outFd), charset_(charset) {
  // Streams of their own over copies of the descriptors, so closing them leaves the program's be.
  out_ = ::fdopen(::dup(outFd), "w");
  in_ = ::fdopen(::dup(inFd), "r");
  if (in_ == nullptr) in_ = std::fopen("/dev/null", "r");
  if (out_ != nullptr && in_ != nullptr) screen_ = newterm(type.description.c_str(), out_, in_);
  if (screen_ == nullptr) {
    if (out_ != nullptr) std::fclose(out_);
    if (in_ != nullptr) std::fclose(in_);
    throw std::runtime_error("cannot draw on the terminal as " + type.description);
  }
  set_term(screen_);
  // The keyboard reads the input itself; curses only draws, and never puts an update off because
  // keys (or a terminal's answer) are waiting there.
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);
  typeahead(-1);
  colour_ = has_colors();
  if (colour_) {
    start_color();
    sixteenColours_ = COLORS >= 16 && COLOR_PAIRS > kColourPairs16;
    const int foregrounds = sixteenColours_ ? 16 : 8;
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < foregrounds; ++fg)
        init_pair(static_cast<short>(1 + bg * foregrounds + fg), static_cast<short>(CursesColour(fg)),
                  static_cast<short>(CursesColour(bg)));
  }
  erase();
}

CursesRenderer::~CursesRenderer() {
  // Suspend has called endwin already if the screen is suspended. The streams are closed last,
  // since the screen uses them.
  if (!suspended_) endwin();
  delscreen(screen_);
  std::fclose(out_);
  std::fclose(in_);
}

void CursesRenderer::DrawCell(int row, int col, const Cell& cell) {
  const int fg = cell.attr & 0x0F;
  const int bg = (cell.attr >> 4) & 0x07;
  attr_t attrs = (cell.attr & 0x80) ? A_BLINK : A_NORMAL;
  short pair = 0;
  if (colour_) {
    const int foregrounds = sixteenColours_ ? 16 : 8;
    pair = static_cast<short>(1 + bg * foregrounds + (sixteenColours_ ? fg : fg & 7));
    if (!sixteenColours_ && (fg & 8)) attrs |= A_BOLD;
  } else {
    if (bg != 0) attrs |= A_REVERSE;
    if (fg & 8) attrs |= A_BOLD;
  }
  wchar_t text[2] = {Glyph(cell.ch, &attrs), L'\0'};
  cchar_t drawn;
  setcchar(&drawn, text, attrs, pair, nullptr);
  mvadd_wch(row - 1, col - 1, &drawn);
}

// The character that shows CP437 byte `ch` in the terminal's own character set, adding to `attrs`
// what it needs: the same character where the set has it, else the terminal's line drawing (as
// curses draws its frames), else a blank in reverse video for a block, else the ASCII stand-in.
wchar_t CursesRenderer::Glyph(std::uint8_t ch, attr_t* attrs) const {
  if (charset_.IsUtf8() || !charset_.Native(ch).empty()) return static_cast<wchar_t>(Cp437ToUnicode(ch));
  if (const char letter = Cp437LineDrawing(ch); letter != 0) {
    // curses' map of the terminal's line drawing, with a plain ASCII form where it has none.
    const chtype acs = NCURSES_ACS(letter);
    *attrs |= acs & A_ATTRIBUTES;
    return static_cast<wchar_t>(acs & A_CHARTEXT);
  }
  if (IsCp437Block(ch)) {
    *attrs |= A_REVERSE;
    return L' ';
  }
  return static_cast<wchar_t>(Cp437Substitute(ch));
}

void CursesRenderer::Draw(const TextScreen& screen) {
  if (suspended_) return;
  if (resized_) {
    resized_ = false;
    winsize size{};
    if (::ioctl(outFd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
      resize_term(size.ws_row, size.ws_col);
    Invalidate();
  }
  if (!LargeEnough()) {
    DrawTooSmallNotice();
    return;
  }
  noticeShown_ = false;
  // 0 when every row is shown; else the row left out, and the rows below it are drawn one higher.
  const int leftOut = Compact() ? std::clamp(compactView_(screen), 1, TextScreen::kRows) : 0;
  const int shownRows = leftOut == 0 ? TextScreen::kRows : TextScreen::kRows - 1;
  bool changed = !shadowValid_;
  for (int row = 1; row <= shownRows; ++row) {
    const int from = leftOut != 0 && row >= leftOut ? row + 1 : row;
    for (int col = 1; col <= TextScreen::kCols; ++col) {
      const Cell cell = screen.At(from, col);
      Cell& last = shadow_[static_cast<std::size_t>((row - 1) * TextScreen::kCols + col - 1)];
      if (shadowValid_ && cell == last) continue;
      DrawCell(row, col, cell);
      last = cell;
      changed = true;
    }
  }
  shadowValid_ = true;
  // The cursor moves up with the rows below the one left out; on that row itself it stands on the
  // row above it, or on the top row.
  const int cursorRow =
      leftOut != 0 && screen.CursorRow() >= leftOut ? std::max(1, screen.CursorRow() - 1) : screen.CursorRow();
  if (!changed && cursorRow == shadowCursorRow_ && screen.CursorCol() == shadowCursorCol_) return;
  shadowCursorRow_ = cursorRow;
  shadowCursorCol_ = screen.CursorCol();
  move(shadowCursorRow_ - 1, shadowCursorCol_ - 1);
  refresh();
}

void CursesRenderer::SetCompactView(CompactView rowLeftOut) {
  compactView_ = std::move(rowLeftOut);
  Invalidate();
}

void CursesRenderer::Resize() { resized_ = true; }

void CursesRenderer::Invalidate() {
  shadowValid_ = false;
  noticeShown_ = false;
  // Makes the next refresh clear the terminal and repaint it whole, which is needed once its
  // contents may differ from what curses remembers.
  clearok(curscr, TRUE);
}

// Drawn once for each size: the screen's cells wait in the model until the terminal has room.
void CursesRenderer::DrawTooSmallNotice() {
  if (noticeShown_) return;
  noticeShown_ = true;
  shadowValid_ = false;
  const std::string notice[] = {
      "Please enlarge the terminal",
      "to " + std::to_string(TextScreen::kCols) + " x " + std::to_string(SmallestRows()) + " (now " +
          std::to_string(COLS) + " x " + std::to_string(LINES) + ")",
  };
  erase();
  const int top = std::max(0, (LINES - 2) / 2);
  int row = top;
  for (const std::string& line : notice) {
    const int width = std::min(static_cast<int>(line.size()), COLS);
    mvaddnstr(row++, std::max(0, (COLS - width) / 2), line.c_str(), width);
  }
  refresh();
}

void CursesRenderer::Bell() {
  if (!suspended_) beep();
}

void CursesRenderer::Suspend(const TextScreen& shown) {
  if (suspended_) return;
  endwin();
  suspended_ = true;
  const char* leaveAlternateScreen = tigetstr("rmcup");
  if (leaveAlternateScreen == nullptr || leaveAlternateScreen == reinterpret_cast<char*>(-1)) return;
  std::string shownText;
  for (int row = 1; row <= shown.CursorRow(); ++row) {
    std::string line = shown.RowText(row);
    line.erase(line.find_last_not_of(' ') + 1);
    shownText += line + "\r\n";
  }
  const std::string text = TextForTerminal(shownText);
  std::fwrite(text.data(), 1, text.size(), out_);
  std::fflush(out_);
}

void CursesRenderer::Resume() {
  if (!suspended_) return;
  suspended_ = false;
  resized_ = true;  // the terminal may have changed size meanwhile
  Invalidate();
  // The first refresh after endwin puts the terminal back into curses mode; the new size and the
  // cells follow with the next Draw.
  refresh();
}

std::string CursesRenderer::TextForTerminal(std::string_view cp437) const {
  std::string text;
  for (char c : cp437) {
    const auto byte = static_cast<std::uint8_t>(c);
    const bool control = byte == '\r' || byte == '\n' || byte == '\b' || byte == '\a';
    if (control) text.push_back(c);
    else text += charset_.Plain(byte);
  }
  return text;
}

int CursesRenderer::Rows() const { return LINES; }
int CursesRenderer::Cols() const { return COLS; }
int CursesRenderer::SmallestRows() const { return compactView_ ? TextScreen::kRows - 1 : TextScreen::kRows; }
bool CursesRenderer::LargeEnough() const { return LINES >= SmallestRows() && COLS >= TextScreen::kCols; }
bool CursesRenderer::Compact() const { return compactView_ && LINES == TextScreen::kRows - 1 && COLS >= TextScreen::kCols; }

std::vector<KeySequence> CursesRenderer::TerminalKeys() const {
  struct Capability {
    const char* name;
    std::uint8_t scanCode;
  };
  static constexpr Capability kKeys[] = {
      {"kf1", scan::kF1},   {"kf2", scan::kF2},   {"kf3", scan::kF3},   {"kf4", scan::kF4},
      {"kf5", scan::kF5},   {"kf6", scan::kF6},   {"kf7", scan::kF7},   {"kf8", scan::kF8},
      {"kf9", scan::kF9},   {"kf10", scan::kF10}, {"kcuu1", scan::kUp}, {"kcud1", scan::kDown},
      {"kcub1", scan::kLeft}, {"kcuf1", scan::kRight}, {"khome", scan::kHome}, {"kend", scan::kEnd},
      {"kich1", scan::kIns}, {"kdch1", scan::kDel}, {"kpp", scan::kPgUp}, {"knp", scan::kPgDn},
  };
  std::vector<KeySequence> keys;
  for (const Capability& k : kKeys) {
    const char* bytes = tigetstr(k.name);
    if (bytes == nullptr || bytes == reinterpret_cast<char*>(-1) || *bytes == '\0') continue;
    keys.push_back({bytes, k.scanCode});
  }
  return keys;
}

}  // namespace platform
