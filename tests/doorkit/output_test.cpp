#include "doorkit/output.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>

#include "support/terminal_fixture.h"

namespace doorkit {
namespace {

class OutputTest : public testsupport::TerminalTest {};

// The colours are typed: the two swapped, or bare numbers, do not compile.
static_assert(std::is_invocable_v<decltype(&WriteText), Bg, Fg, bool, std::string_view>);
static_assert(!std::is_invocable_v<decltype(&WriteText), Fg, Bg, bool, std::string_view>);
static_assert(!std::is_invocable_v<decltype(&WriteText), int, int, bool, std::string_view>);

TEST_F(OutputTest, ColourSequencesOfThePcColours) {
  struct Case {
    Bg bg;
    Fg fg;
    bool blink;
    const char* sequence;
  };
  const Case cases[] = {
      {Bg::kBlack, Fg::kYellow, false, "\x1b[0;1;33;40m"},
      {Bg::kBlack, Fg::kLightGrey, false, "\x1b[0;0;37;40m"},
      {Bg::kBlue, Fg::kLightRed, true, "\x1b[1;5;31;44m"},
      {Bg::kRed, Fg::kCyan, false, "\x1b[0;0;36;41m"},
      {Bg::kLightGrey, Fg::kBlack, true, "\x1b[0;5;30;47m"},
  };
  for (const Case& c : cases) EXPECT_EQ(ColorSequence(c.bg, c.fg, c.blink), c.sequence);
}

TEST_F(OutputTest, CallerWithoutAnsiNeverGetsAnEscape) {
  GoRemote(/*ansi=*/false);
  WriteText(Bg::kBlack, Fg::kYellow, false, "one");
  WriteLine(Bg::kBlue, Fg::kLightRed, true, "two");
  SetColor(Bg::kBlack, Fg::kLightGrey, false);
  AnsiGotoXY(5, 5);
  ClearScreen();
  EXPECT_EQ(port.Sent(), "onetwo\r\n\f");
  EXPECT_EQ(console.text, "onetwo\r\n");
  EXPECT_EQ(ScreenRow(1), "");  // cleared directly
}

TEST_F(OutputTest, OneColourSequencePerColourChangeAndOneTransmissionPerText) {
  GoRemote();
  WriteText(Bg::kBlack, Fg::kYellow, false, "Hello, ");
  WriteText(Bg::kBlack, Fg::kYellow, false, "caller");
  EXPECT_EQ(port.Sent(), "\x1b[0;1;33;40mHello, caller");
  EXPECT_EQ(port.TransmitCalls(), 2);  // each text one write, the colour change with the first
  EXPECT_EQ(session.CurFg, Fg::kYellow);
  EXPECT_EQ(console.Screen().At(1, 1).attr, 0x0E);
}

// The colour SetColor sends is the remembered one: a writer in another colour sends its own
// sequence (the text would otherwise show in SetColor's colour), one in the same colour none. A
// local text puts the remembered colour back and leaves it as it was.
TEST_F(OutputTest, SetColorSetsTheRememberedColour) {
  GoRemote();
  const std::string cyan = ColorSequence(Bg::kBlack, Fg::kCyan, false);
  const std::string white = ColorSequence(Bg::kBlack, Fg::kWhite, false);
  const std::string whiteOnBlue = ColorSequence(Bg::kBlue, Fg::kWhite, false);
  WriteText(Bg::kBlack, Fg::kWhite, false, "a");  // the colour the kit starts with
  SetColor(Bg::kBlack, Fg::kCyan, false);
  WriteText(Bg::kBlack, Fg::kWhite, false, "b");  // the colour remembered before SetColor
  SetColor(Bg::kBlack, Fg::kCyan, false);
  WriteText(Bg::kBlack, Fg::kCyan, false, "c");
  SetColor(Bg::kBlue, Fg::kWhite, true);
  SetColor(Bg::kBlue, Fg::kWhite, false);
  LocalWrite(Bg::kBlack, Fg::kYellow, false, "sysop");
  WriteText(Bg::kBlue, Fg::kWhite, false, "d");
  EXPECT_EQ(port.Sent(), "a" + cyan + white + "b" + cyan + "c" + ColorSequence(Bg::kBlue, Fg::kWhite, true) +
                             whiteOnBlue + ColorSequence(Bg::kBlack, Fg::kYellow, false) + whiteOnBlue + "d");
  EXPECT_EQ(session.CurBg, Bg::kBlue);
  EXPECT_EQ(session.CurFg, Fg::kWhite);
  EXPECT_FALSE(session.CurBlink);
}

TEST_F(OutputTest, SnoopOffShowsOnlyColoursErasuresAndLocalTexts) {
  GoRemote();
  session.Snoop = false;
  WriteLine(Bg::kBlack, Fg::kLightGreen, false, "secret");
  NewLine();
  BackErase(' ');
  LocalWrite(Bg::kBlack, Fg::kLightRed, false, "sysop only");
  EXPECT_EQ(port.Sent(), "\x1b[0;1;32;40msecret\r\n\r\n\b \b\x1b[0;1;31;40m\x1b[0;1;32;40m");
  EXPECT_EQ(console.text, "\x1b[0;1;32;40m\b \b\x1b[0;1;31;40msysop only\x1b[0;1;32;40m");
  EXPECT_EQ(session.CurFg, Fg::kLightGreen);  // the local text did not change the remembered colour
}

TEST_F(OutputTest, BellRingsForTheCallerAndOnlyInLocalModeLocally) {
  GoRemote();
  WriteText(Bg::kBlack, Fg::kWhite, false, "a\ab");
  EXPECT_EQ(port.Sent(), "a\ab");
  EXPECT_EQ(console.text, "ab");
  session.LocalMode = true;
  WriteText(Bg::kBlack, Fg::kWhite, false, "\a");
  EXPECT_EQ(console.text, "ab\a");
}

TEST_F(OutputTest, OnlyTheExactModeAddsTheLineEnd) {
  WriteOut("x", "CrLf", Bg::kBlack, Fg::kWhite, false);
  WriteOut("y", "CrLfX", Bg::kBlack, Fg::kWhite, false);
  WriteOut("z", "NoCrLf", Bg::kBlack, Fg::kWhite, false);
  EXPECT_EQ(console.text, "x\r\nyz");
}

TEST_F(OutputTest, ClearScreenWithStatusLineKeepsRows24And25AndSendsAFormFeed) {
  GoRemote();
  session.StatusLineOn = true;
  session.StatusTop[0] = "status top";  // the writers' ticks paint the bar from its layout
  session.StatusBottom[0] = "status bottom";
  WriteLine(Bg::kBlack, Fg::kLightGrey, false, "text");
  ClearScreen();
  EXPECT_EQ(port.Sent(), "\x1b[0;0;37;40mtext\r\n\f");
  EXPECT_EQ(ScreenRow(1), "");
  EXPECT_EQ(ScreenRow(24), " status top");
  EXPECT_EQ(ScreenRow(25), " status bottom");
  EXPECT_EQ(console.Screen().CursorRow(), 1);
}

TEST_F(OutputTest, ClearScreenWithAnsiSendsTheSequenceInWhiteOnBlack) {
  GoRemote();
  WriteText(Bg::kBlue, Fg::kGreen, false, "x");
  ClearScreen();
  EXPECT_EQ(port.Sent(), "\x1b[0;0;32;44mx\x1b[0;1;37;40m\x1b[2J");
  EXPECT_EQ(session.CurFg, Fg::kWhite);
  EXPECT_EQ(ScreenRow(1), "");
}

TEST_F(OutputTest, LineOnRow23ScrollsTheTextAreaAndLeavesTheStatusRows) {
  session.StatusLineOn = true;
  session.StatusTop[0] = "status";  // the writers' ticks paint the bar from its layout
  for (int i = 1; i <= 30; ++i) WriteLine(Bg::kBlack, Fg::kLightGrey, false, "line " + std::to_string(i));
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
