#include "platform/curses_renderer.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/ansi_interpreter.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"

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

// Wide characters need a UTF-8 character type; a program started with the C locale gets C.UTF-8.
void UseUtf8CharacterType() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

int CursesColour(int pc) { return AnsiColorFromPc(pc & 7) + ((pc & 8) ? 8 : 0); }

}  // namespace

bool CursesRenderer::Available(int fd) {
  if (::isatty(fd) != 1) return false;
  int status = 0;
  if (setupterm(nullptr, fd, &status) != OK) return false;
  del_curterm(cur_term);  // only a probe: newterm sets the terminal up for real
  return true;
}

CursesRenderer::CursesRenderer(int inFd, int outFd) {
  UseUtf8CharacterType();
  if (inFd == STDIN_FILENO && outFd == STDOUT_FILENO) {
    in_ = stdin;
    out_ = stdout;
  } else {
    // Streams of their own over copies of the descriptors, so closing them leaves the terminal's
    // descriptor to its owner.
    in_ = ::fdopen(::dup(inFd), "r");
    out_ = ::fdopen(::dup(outFd), "w");
    ownStreams_ = true;
  }
  screen_ = newterm(nullptr, out_, in_);
  set_term(screen_);
  // The keyboard reads standard input itself; curses only draws.
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);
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
  if (!suspended_) endwin();
  delscreen(screen_);
  if (!ownStreams_) return;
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
  const wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), L'\0'};
  cchar_t drawn;
  setcchar(&drawn, text, attrs, pair, nullptr);
  mvadd_wch(row - 1, col - 1, &drawn);
}

void CursesRenderer::Draw(const TextScreen& screen) {
  if (suspended_) return;
  bool changed = !shadowValid_;
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    for (int col = 1; col <= TextScreen::kCols; ++col) {
      const Cell cell = screen.At(row, col);
      Cell& last = shadow_[static_cast<std::size_t>((row - 1) * TextScreen::kCols + col - 1)];
      if (shadowValid_ && cell == last) continue;
      DrawCell(row, col, cell);
      last = cell;
      changed = true;
    }
  }
  shadowValid_ = true;
  if (!changed && screen.CursorRow() == shadowCursorRow_ && screen.CursorCol() == shadowCursorCol_) return;
  shadowCursorRow_ = screen.CursorRow();
  shadowCursorCol_ = screen.CursorCol();
  move(shadowCursorRow_ - 1, shadowCursorCol_ - 1);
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
  std::string text;
  for (int row = 1; row <= shown.CursorRow(); ++row) {
    std::string line = shown.RowText(row);
    line.erase(line.find_last_not_of(' ') + 1);
    for (char c : line) AppendUtf8(text, Cp437ToUnicode(static_cast<std::uint8_t>(c)));
    text += "\r\n";
  }
  std::fwrite(text.data(), 1, text.size(), out_);
  std::fflush(out_);
}

void CursesRenderer::Resume() {
  if (!suspended_) return;
  suspended_ = false;
  shadowValid_ = false;
  clearok(curscr, TRUE);
  refresh();
}

int CursesRenderer::Rows() const { return LINES; }
int CursesRenderer::Cols() const { return COLS; }

std::vector<KeySequence> CursesRenderer::TerminalKeys() const {
  struct Capability {
    const char* name;
    std::uint8_t scanCode;
  };
  static constexpr Capability kKeys[] = {
      {"kf1", scan::kF1},   {"kf2", 0x3C},        {"kf3", 0x3D},        {"kf4", 0x3E},
      {"kf5", 0x3F},        {"kf6", 0x40},        {"kf7", 0x41},        {"kf8", 0x42},
      {"kf9", 0x43},        {"kf10", scan::kF10}, {"kcuu1", scan::kUp}, {"kcud1", scan::kDown},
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
