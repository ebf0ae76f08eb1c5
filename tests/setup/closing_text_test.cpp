#include "setup/closing_text.h"

#include <gtest/gtest.h>

#include <string>

#include "setup/screens.h"

namespace setup {
namespace {

std::string Spaces(std::size_t n) { return std::string(n, ' '); }

// Written after the full-screen mode has ended: the closing screen in its colours, blanks on
// black in the terminal's own colours, the colours reset at the end of each row, and the cursor
// left on row 9 for the shell.
TEST(ClosingText, TheClosingScreenKeepsItsColoursAndResetsThemAfterwards) {
  platform::TextScreen screen;
  ShowClosingScreen(screen);
  const std::string reset = "\x1b[0m";
  const std::string expected = reset + "\x1b[H\x1b[2J" + "\r\n" +
                               Spaces(31) + "\x1b[0;1;37;40mTELVER & TELSETUP" + reset + "\r\n" +
                               Spaces(30) + "\x1b[0;1;32;40m-------------------" + reset + "\r\n" + "\r\n" +
                               Spaces(24) + "\x1b[0;37;40mThe Call Back Verifier Package" + reset + "\r\n" +
                               "\r\n\r\n\r\n";
  EXPECT_EQ(ClosingScreenText(screen, platform::ConsoleCharset("UTF-8")), expected);
}

TEST(ClosingText, CellsOfOtherColoursAreWrittenInTheirs) {
  platform::TextScreen screen;
  screen.Put(1, 1, 'a', 0x1E);  // yellow on blue
  screen.Put(1, 2, ' ', 0x1E);  // a blank on blue keeps it
  screen.Put(1, 3, ' ', 0x07);  // a blank on black
  screen.Put(1, 4, 0xB1, 0xCE);  // a blinking shade, yellow on red
  screen.Put(1, 5, ' ', 0x40);  // a blank on red is shown
  screen.SetCursor(2, 1);
  const std::string start = "\x1b[0m\x1b[H\x1b[2J\x1b[0;1;33;44ma \x1b[0;37;40m \x1b[0;1;5;33;41m";
  const std::string end = "\x1b[0;30;41m \x1b[0m\r\n";
  EXPECT_EQ(ClosingScreenText(screen, platform::ConsoleCharset("UTF-8")), start + "\u2592" + end);
  EXPECT_EQ(ClosingScreenText(screen, platform::ConsoleCharset("ANSI_X3.4-1968")), start + "#" + end)
      << "in the terminal's character set";
}

}  // namespace
}  // namespace setup
