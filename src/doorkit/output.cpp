#include "doorkit/output.h"

#include <algorithm>

#include "doorkit/devices.h"
#include "doorkit/fossil.h"
#include "doorkit/session.h"
#include "doorkit/time_keeping.h"
#include "platform/ansi_interpreter.h"
#include "platform/key_codes.h"
#include "platform/local_console.h"
#include "platform/text_screen.h"

namespace doorkit {
namespace {

using platform::ascii::kBackspace;
using platform::ascii::kBel;
using platform::ascii::kFormFeed;
constexpr std::uint8_t kClearAttribute = platform::Attribute(Bg::kBlack, Fg::kLightGrey);  // for the direct clears
constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kAnsiClear = "\x1b[2J";

void Local(std::string_view bytes) {
  if (!bytes.empty()) KitConsole().Write(bytes);
}

platform::TextScreen& LocalScreen() { return KitConsole().Screen(); }

// What the local screen shows of a caller's text: the bell rings only for the caller.
std::string WithoutBells(std::string_view text) {
  std::string out(text);
  std::erase(out, kBel);
  return out;
}

// The colour sequence of SetColor, or nothing for a caller without ANSI graphics.
std::string ColorSequenceIfAnsi(Bg bg, Fg fg, bool blink) {
  return Session().AnsiGraphics == 1 ? ColorSequence(bg, fg, blink) : std::string();
}

void ClearLocalRows(int top, int bottom) {
  LocalScreen().Fill(top, 1, bottom, platform::TextScreen::kCols, ' ', kClearAttribute);
}

}  // namespace

std::string ColorSequence(Bg bg, Fg fg, bool blink) {
  int fgNumber = platform::ColorNumber(fg);
  const char intensity = fgNumber > 7 ? '1' : '0';
  if (fgNumber > 7) fgNumber -= 8;
  std::string seq = "\x1b[";
  seq += blink ? std::string{intensity} + ";5" : std::string{"0;"} + intensity;
  seq += ";3" + std::to_string(platform::AnsiColorFromPc(fgNumber));
  seq += ";4" + std::to_string(platform::AnsiColorFromPc(platform::ColorNumber(bg)));
  return seq + "m";
}

void SetColor(Bg bg, Fg fg, bool blink) {
  DoorSession& s = Session();
  s.CurBg = bg;
  s.CurFg = fg;
  s.CurBlink = blink;
  const std::string seq = ColorSequenceIfAnsi(bg, fg, blink);
  ComSendText(seq);
  Local(seq);  // whatever Snoop says
}

namespace {

// A colour change and the text after it reach the line in one write: nothing runs between them.
// The caller and the local screen may be given the same words or each their own.
void WriteOutApart(std::string_view callerText, std::string_view localText, std::string_view mode, Bg bg, Fg fg,
                   bool blink) {
  DoorSession& s = Session();
  std::string out(callerText);
  std::string localOut(localText);
  // The first five characters of the mode are compared, so "CrLfX" is not "CrLf".
  if (mode.substr(0, 5) == "CrLf") {
    out += kCrLf;
    localOut += kCrLf;
  }
  DoorTick();
  std::string colour;
  if (fg != s.CurFg || bg != s.CurBg || blink != s.CurBlink) {
    s.CurFg = fg;
    s.CurBg = bg;
    s.CurBlink = blink;
    DoorTick();
    colour = ColorSequenceIfAnsi(bg, fg, blink);
  }
  if (s.LocalMode) {
    Local(colour + localOut);
  } else {
    ComSendText(colour + out);
    Local(s.Snoop ? colour + WithoutBells(localOut) : colour);
  }
  DoorTick();
}

}  // namespace

void WriteOut(std::string_view text, std::string_view mode, Bg bg, Fg fg, bool blink) {
  WriteOutApart(text, text, mode, bg, fg, blink);
}

void WriteLineApart(Bg bg, Fg fg, bool blink, std::string_view callerText, std::string_view localText) {
  WriteOutApart(callerText, localText, "CrLf", bg, fg, blink);
  if (Session().StatusLineOn) ProtectStatusLine();
}

void WriteLine(Bg bg, Fg fg, bool blink, std::string_view text) {
  WriteOut(text, "CrLf", bg, fg, blink);
  if (Session().StatusLineOn) ProtectStatusLine();
}

void WriteText(Bg bg, Fg fg, bool blink, std::string_view text) { WriteOut(text, "NoCrLf", bg, fg, blink); }

// The colour is set for the local text and the remembered colour put back, on both sides: the
// caller receives the two colour sequences but never the text.
void LocalWrite(Bg bg, Fg fg, bool blink, std::string_view text) {
  const DoorSession& s = Session();
  const std::string set = ColorSequenceIfAnsi(bg, fg, blink);
  const std::string back = ColorSequenceIfAnsi(s.CurBg, s.CurFg, s.CurBlink);
  ComSendText(set + back);
  Local(set + std::string(text) + back);
}

void LocalWriteLine(Bg bg, Fg fg, bool blink, std::string_view text) {
  LocalWrite(bg, fg, blink, std::string(text) + std::string(kCrLf));
  if (Session().StatusLineOn) ProtectStatusLine();
}

void NewLine() {
  const DoorSession& s = Session();
  if (!s.LocalMode) ComSendText(kCrLf);
  if (s.Snoop || s.LocalMode) {
    Local(kCrLf);
    if (s.StatusLineOn) ProtectStatusLine();
  }
}

void BackErase(char ch) {
  const std::string erase{kBackspace, ch, kBackspace};
  if (!Session().LocalMode) {
    DoorTick();
    ComSendText(erase);
  }
  Local(erase);
}

void ClearScreen() {
  const DoorSession& s = Session();
  const bool ansi = s.AnsiGraphics != 0;
  if (!s.StatusLineOn) {
    if (ansi) {
      // The local copy of the sequence lets the console driver clear the local screen.
      WriteText(Bg::kBlack, Fg::kWhite, false, kAnsiClear);
    } else {
      ClearLocalRows(1, platform::TextScreen::kRows);
      LocalScreen().SetCursor(1, 1);
      ComSendChar(kFormFeed);
    }
  } else {
    // The caller gets a form feed even with ANSI; locally rows 24 and 25 keep the status line.
    if (!s.LocalMode) ComSendChar(kFormFeed);
    if (s.Snoop) ClearLocalRows(1, kLastTextRow);
    LocalScreen().SetCursor(1, 1);
  }
}

void AnsiGotoXY(int row, int col) {
  const DoorSession& s = Session();
  if (row >= 26 || col > 80 || s.AnsiGraphics == 0) return;
  WriteText(s.CurBg, s.CurFg, s.CurBlink, "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H");
}

// Scrolls the text area (rows 1..23) instead of letting the cursor stay on the status rows.
void ProtectStatusLine() {
  platform::TextScreen& screen = KitConsole().Screen();
  if (screen.CursorRow() <= kLastTextRow) return;
  const int col = screen.CursorCol();
  screen.ScrollUpAndBlank(1, kLastTextRow);
  screen.SetCursor(kLastTextRow, col);
}

}  // namespace doorkit
