#pragma once
// The editor's fixed screens: the main screen with its date and clock, the credits, the notices
// of creating, saving and aborting, and the closing screen.
#include "platform/clock.h"
#include "platform/text_screen.h"
#include "tui/console.h"

namespace setup {

// A terminal of 24 rows leaves out the top row, where only the menu bar's upper edge is drawn: the
// date, the clock and the menu on row 2, the form with its F10 heading and the INS/OVR indicator
// on row 24, and the help and message row below it all stay in sight.
inline constexpr int kRowLeftOutWhenCompact = 1;

void ClearScreen(platform::TextScreen& screen);
void DrawMainScreen(platform::TextScreen& screen, const platform::DateTime& now);
// The idle routine: the time at column 66 of row 2, its hour always of two digits.
void ShowClock(platform::TextScreen& screen, const platform::DateTime& now);
// Blanks the bottom row.
void ClearStatusRow(platform::TextScreen& screen);
void ShowCreatingNotice(platform::TextScreen& screen);
// The programmers, shown until Enter or Esc.
void ShowCredits(tui::Console& console);
// Asks "Save Them? (Y,n) "; true for Enter or Y, false for N, every other key ignored.
bool AskSaveChanges(tui::Console& console);
void ShowAborting(tui::Console& console);
// The notice shown after the file is written, with its bar drawn one block at a time.
void ShowSavingNotice(tui::Console& console);
void ShowClosingScreen(platform::TextScreen& screen);

}  // namespace setup
