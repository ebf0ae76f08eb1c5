#pragma once
// The closing screen for the terminal TELSETUP leaves behind: leaving the full-screen mode puts
// back the screen the terminal had before (or leaves the last frame where there is no alternate
// screen), so the closing screen is written again as text with its colours.
#include <string>

#include "platform/console_charset.h"
#include "platform/text_screen.h"

namespace setup {

// The screen cleared, the rows above the cursor in their colours (a blank on black in the
// terminal's own colours, so that a light terminal shows no black band), the cursor on the
// cursor's row, as DOS left it, and the terminal's colours reset at the end, so the shell
// prompt after it comes in the terminal's own colours. The text is written in `charset`, the
// terminal's character set.
std::string ClosingScreenText(const platform::TextScreen& screen, const platform::ConsoleCharset& charset);

}  // namespace setup
