#pragma once
// The writers: every text goes to the caller through the serial layer and, as a copy, to the
// local console, with PC colours sent as ANSI sequences to callers who have ANSI graphics.
// Colours are background, foreground, blink, in that order.
#include <string>
#include <string_view>

#include "platform/pc_color.h"

namespace doorkit {

using platform::Bg;
using platform::Fg;

// The ANSI sequence of a PC colour: ESC [0;1;33;40m for bright yellow on black.
std::string ColorSequence(Bg bg, Fg fg, bool blink);

// Sends the colour and makes it the remembered one (CurBg, CurFg, CurBlink): a writer that asks for
// another colour then sends its own sequence, and one that asks for this colour sends none.
void SetColor(Bg bg, Fg fg, bool blink);
// The writers send a colour sequence only when their colour differs from the remembered one.
void WriteOut(std::string_view text, std::string_view mode, Bg bg, Fg fg, bool blink);
void WriteLine(Bg bg, Fg fg, bool blink, std::string_view text);
void WriteText(Bg bg, Fg fg, bool blink, std::string_view text);
// A line that the caller and the local screen see in their own words (a file's name for the
// caller, its whole path for the sysop).
void WriteLineApart(Bg bg, Fg fg, bool blink, std::string_view callerText, std::string_view localText);
// Local-only text in its own colour; the remembered colour is put back after it and not changed.
void LocalWriteLine(Bg bg, Fg fg, bool blink, std::string_view text);
void LocalWrite(Bg bg, Fg fg, bool blink, std::string_view text);
void NewLine();
void BackErase(char ch);
void ClearScreen();
void AnsiGotoXY(int row, int col);
// The last row of text while the status line is shown in rows 24 and 25.
inline constexpr int kLastTextRow = 23;
// Scrolls the text rows up when the cursor has gone below kLastTextRow, so it stays off the status line.
void ProtectStatusLine();

}  // namespace doorkit
