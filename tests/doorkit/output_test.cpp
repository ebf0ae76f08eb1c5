#include "doorkit/output.h"

#include <gtest/gtest.h>

#include <string>

#include "support/terminal_fixture.h"

namespace doorkit {
namespace {

class OutputTest : public testsupport::TerminalTest {};

TEST_F(OutputTest, ColourSequencesOfThePcColours) {
  struct Case {
    int bg, fg;
    bool blink;
    const char* sequence;
  };
  const Case cases[] = {
      {0, 14, false, "\x1b[0;1;33;40m"},
      {0, 7, false, "\x1b[0;0;37;40m"},
      {1, 12, true, "\x1b[1;5;31;44m"},
      {4, 3, false, "\x1b[0;0;36;41m"},
      {7, 0, true, "\x1b[0;5;30;47m"},
  };
  for (const Case& c : cases) EXPECT_EQ(ColorSequence(c.bg, c.fg, c.blink), c.sequence);
}

TEST_F(OutputTest, CallerWithoutAnsiNeverGetsAnEscape) {
  GoRemote(/*ansi=*/false);
  WriteText(0, 14, false, "one");
  WriteLine(1, 12, true, "two");
  SetColor(0, 7, false);
  AnsiGotoXY(5, 5);
  ClearScreen();
  EXPECT_EQ(port.Sent(), "onetwo\r\n\f");
  EXPECT_EQ(console.text, "onetwo\r\n");
  EXPECT_EQ(ScreenRow(1), "");  // cleared directly
}

TEST_F(OutputTest, OneColourSequencePerColourChangeAndOneTransmissionPerText) {
  GoRemote();
  WriteText(0, 14, false, "Hello, ");
  WriteText(0, 14, false, "caller");
  EXPECT_EQ(port.Sent(), "\x1b[0;1;33;40mHello, caller");
  EXPECT_EQ(port.TransmitCalls(), 2);  // each text one write, the colour change with the first
  EXPECT_EQ(session.CurFg, 14);
  EXPECT_EQ(console.Screen().At(1, 1).attr, 0x0E);
}

// The colour SetColor sends is the remembered one: a writer in another colour sends its own
// sequence (the text would otherwise show in SetColor's colour), one in the same colour none. A
// local text puts the remembered colour back and leaves it as it was.
TEST_F(OutputTest, SetColorSetsTheRememberedColour) {
  GoRemote();
  const std::string cyan = ColorSequence(0, 3, false);
  const std::string white = ColorSequence(0, 15, false);
  const std::string whiteOnBlue = ColorSequence(1, 15, false);
  WriteText(0, 15, false, "a");  // the colour the kit starts with
  SetColor(0, 3, false);
  WriteText(0, 15, false, "b");  // the colour remembered before SetColor
  SetColor(0, 3, false);
  WriteText(0, 3, false, "c");
  SetColor(1, 15, true);
  SetColor(1, 15, false);
  LocalWrite(0, 14, false, "sysop");
  WriteText(1, 15, false, "d");
  EXPECT_EQ(port.Sent(), "a" + cyan + white + "b" + cyan + "c" + ColorSequence(1, 15, true) + whiteOnBlue +
                             ColorSequence(0, 14, false) + whiteOnBlue + "d");
  EXPECT_EQ(session.CurBg, 1);
  EXPECT_EQ(session.CurFg, 15);
  EXPECT_FALSE(session.CurBlink);
}

TEST_F(OutputTest, SnoopOffShowsOnlyColoursErasuresAndLocalTexts) {
  GoRemote();
  session.Snoop = false;
  WriteLine(0, 10, false, "secret");
  NewLine();
  BackErase(' ');
  LocalWrite(0, 12, false, "sysop only");
  EXPECT_EQ(port.Sent(), "\x1b[0;1;32;40msecret\r\n\r\n\b \b\x1b[0;1;31;40m\x1b[0;1;32;40m");
  EXPECT_EQ(console.text, "\x1b[0;1;32;40m\b \b\x1b[0;1;31;40msysop only\x1b[0;1;32;40m");
  EXPECT_EQ(session.CurFg, 10);  // the local text did not change the remembered colour
}

TEST_F(OutputTest, BellRingsForTheCallerAndOnlyInLocalModeLocally) {
  GoRemote();
  WriteText(0, 15, false, "a\ab");
  EXPECT_EQ(port.Sent(), "a\ab");
  EXPECT_EQ(console.text, "ab");
  session.LocalMode = true;
  WriteText(0, 15, false, "\a");
  EXPECT_EQ(console.text, "ab\a");
}

TEST_F(OutputTest, OnlyTheExactModeAddsTheLineEnd) {
  WriteOut("x", "CrLf", 0, 15, false);
  WriteOut("y", "CrLfX", 0, 15, false);
  WriteOut("z", "NoCrLf", 0, 15, false);
  EXPECT_EQ(console.text, "x\r\nyz");
}

TEST_F(OutputTest, ClearScreenWithStatusLineKeepsRows24And25AndSendsAFormFeed) {
  GoRemote();
  session.StatusLineOn = true;
  session.StatusTop[0] = "status top";  // the writers' ticks paint the bar from its layout
  session.StatusBottom[0] = "status bottom";
  WriteLine(0, 7, false, "text");
  ClearScreen();
  EXPECT_EQ(port.Sent(), "\x1b[0;0;37;40mtext\r\n\f");
  EXPECT_EQ(ScreenRow(1), "");
  EXPECT_EQ(ScreenRow(24), " status top");
  EXPECT_EQ(ScreenRow(25), " status bottom");
  EXPECT_EQ(console.Screen().CursorRow(), 1);
}

TEST_F(OutputTest, ClearScreenWithAnsiSendsTheSequenceInWhiteOnBlack) {
  GoRemote();
  WriteText(1, 2, false, "x");
  ClearScreen();
  EXPECT_EQ(port.Sent(), "\x1b[0;0;32;44mx\x1b[0;1;37;40m\x1b[2J");
  EXPECT_EQ(session.CurFg, 15);
  EXPECT_EQ(ScreenRow(1), "");
}

TEST_F(OutputTest, LineOnRow23ScrollsTheTextAreaAndLeavesTheStatusRows) {
  session.StatusLineOn = true;
  session.StatusTop[0] = "status";  // the writers' ticks paint the bar from its layout
  for (int i = 1; i <= 30; ++i) WriteLine(0, 7, false, "line " + std::to_string(i));
  EXPECT_EQ(console.Screen().CursorRow(), 23);
  EXPECT_EQ(ScreenRow(22), "line 30");
  EXPECT_EQ(ScreenRow(23), "");
  EXPECT_EQ(ScreenRow(24), " status");
  EXPECT_EQ(console.Screen().At(24, 1).attr, 0x70);
}

TEST_F(OutputTest, GotoSendsThePositionInTheRememberedColourWithinTheScreen) {
  GoRemote();
  AnsiGotoXY(26, 1);
  AnsiGotoXY(1, 81);
  AnsiGotoXY(12, 40);
  EXPECT_EQ(port.Sent(), "\x1b[12;40H");
  EXPECT_EQ(console.Screen().CursorRow(), 12);
  EXPECT_EQ(console.Screen().CursorCol(), 40);
}

}  // namespace
}  // namespace doorkit
