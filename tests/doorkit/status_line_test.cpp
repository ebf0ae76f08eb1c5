/*
 * Checks the two-row status bar from its stored templates to the painted cells on rows 24 and 25.
 * SetupStatusLines turns session fields into text holding codes such as ~B, PrepareStatusValues
 * formats the changing values to fixed widths, and ReplaceStatusCodes puts them in place of the
 * codes. SetStatusMode picks a layout and paints it. Layouts 1 and 2 show the templates kept in
 * the session, so tests that check their painted text call SetupStatusLines first. The last tests
 * reach the bar indirectly, through GetKey and DoorTick.
 */
#include "doorkit/status_line.h"

#include <gtest/gtest.h>

#include <string>

#include "doorkit/input.h"
#include "doorkit/session.h"
#include "doorkit/time_keeping.h"
#include "platform/text_screen.h"
#include "platform/keyboard.h"
#include "support/terminal_fixture.h"

namespace doorkit {
namespace {

// Fills the session fields but builds no templates; a test that changes a field behind layout 1 or
// 2 must run SetupStatusLines again to see it.
class StatusLineTest : public testsupport::TerminalTest {
 protected:
  StatusLineTest() : screen(console.Screen()) {
    // The names are in capitals so that the change of case shows in the results: "SPRINGFIELD, IL"
    // comes out as "Springfield, Il".
    session.CallerName = "JOHN DOE";
    session.CallerLocation = "SPRINGFIELD, IL";
    session.BaudText = "2400 BAUD";
    session.CallerSecurity = 20;
    session.TimeLeft = 45;
    session.NodeText = "03";
    session.BbsName = "THE CASTLE BBS";
    session.SysopName = "MARY ROE";
    session.ProgramName = " TELVER 1.00";
    session.StartDate = "03-16-93";
    session.StartTime = "14:01:30";
    session.FlagTexts = {"X------X", "--------", "XXXXXXXX", "-X------"};
  }

  // Row text from column 2 over the 78 columns the layouts use.
  std::string BarText(int row) const { return screen.RowText(row).substr(1, kStatusWidth); }
  // Besides padding, resize cuts an expected text longer than the bar, so extra characters past
  // its end would go unnoticed.
  static std::string Padded(std::string text) {
    text.resize(kStatusWidth, ' ');
    return text;
  }

  platform::TextScreen& screen;
};

TEST_F(StatusLineTest, LayoutOneKeepsTheLineNumberAtColumnFiftyUnlessNameAndPlaceFillIt) {
  struct Case {
    std::string name, location, expected;
  };
  // The gap is 50 minus the lengths of name and place: 8 and 15 leave 27 spaces, 1 and 0 leave 49.
  // The template is then 69 characters long whatever the name. In the last case name, " of " and
  // place alone make 79, so the final letter of the place is lost along with everything after it.
  const Case cases[] = {
      {"JOHN DOE", "SPRINGFIELD, IL",
       "John Doe of Springfield, Il at ~B" + std::string(50 - 8 - 15, ' ') + "[Line 03]"},
      {"A", "", "A of  at ~B" + std::string(49, ' ') + "[Line 03]"},
      // 50 characters together: no spaces at all.
      {std::string(25, 'N'), std::string(25, 'L'),
       "N" + std::string(24, 'n') + " of L" + std::string(24, 'l') + " at ~B[Line 03]"},
      // Longer still: still none, and the text is cut to 78.
      {std::string(35, 'N'), std::string(40, 'L'),
       ("N" + std::string(34, 'n') + " of L" + std::string(39, 'l')).substr(0, 78)},
  };
  for (const Case& c : cases) {
    session.CallerName = c.name;
    session.CallerLocation = c.location;
    SetupStatusLines();
    EXPECT_EQ(session.StatusTop[0], c.expected) << c.name << " / " << c.location;
  }
}

TEST_F(StatusLineTest, LayoutsOneAndTwoFromTheSession) {
  SetupStatusLines();
  // The program name right-justified in the last 20 columns.
  EXPECT_EQ(session.StatusBottom[0], "Security: ~S  Time : ~R     ~A              " + std::string(9, ' ') + "TELVER 1.00");
  EXPECT_EQ(session.StatusTop[1], "BBS Name:   The Castle Bbs");
  EXPECT_EQ(session.StatusBottom[1], "Sysop Name: Mary Roe");

  // The first 20 characters end in the blank before "NAME", yet the expected field has its blank
  // on the left: the text is cut, loses its trailing blank and is then pushed right. "SHORT    "
  // loses its trailing blanks the same way.
  session.ProgramName = "A VERY LONG PROGRAM NAME";
  SetupStatusLines();
  EXPECT_EQ(session.StatusBottom[0].substr(session.StatusBottom[0].size() - 20), " A VERY LONG PROGRAM");
  session.ProgramName = "SHORT    ";
  SetupStatusLines();
  EXPECT_EQ(session.StatusBottom[0].substr(session.StatusBottom[0].size() - 20), std::string(15, ' ') + "SHORT");
}

TEST_F(StatusLineTest, ValuesAreFormattedToTheirWidths) {
  struct Case {
    std::string baudText;
    std::int16_t timeLeft;
    std::uint16_t security;
    std::uint8_t ansi;
    StatusValues expected;
  };
  // The baud text keeps its first word, gains " Bps" and fills 10 columns, so an empty text still
  // yields " Bps". Time is cut at 8 columns, which turns "32767 Min" into "32767 Mi", while the
  // largest security value exactly fills its 5. A graphics value of 2 gives blanks, as 0 does.
  const Case cases[] = {
      {"2400 BAUD", 120, 20, 1, {"2400 Bps  ", "120 Min ", "20   ", "[ANSI]"}},
      {"LOCAL", 5, 65535, 0, {"Local Bps ", "5 Min   ", "65535", "      "}},
      {"", -3, 0, 2, {" Bps      ", "-3 Min  ", "0    ", "      "}},
      {"14400 BAUD ARQ", 32767, 100, 1, {"14400 Bps ", "32767 Mi", "100  ", "[ANSI]"}},
  };
  for (const Case& c : cases) {
    session.BaudText = c.baudText;
    session.TimeLeft = c.timeLeft;
    session.CallerSecurity = c.security;
    session.AnsiGraphics = c.ansi;
    const StatusValues v = PrepareStatusValues(session);
    EXPECT_EQ(v.baud, c.expected.baud) << c.baudText;
    EXPECT_EQ(v.time, c.expected.time) << c.timeLeft;
    EXPECT_EQ(v.security, c.expected.security) << c.security;
    EXPECT_EQ(v.graphics, c.expected.graphics) << int{c.ansi};
  }
}

TEST_F(StatusLineTest, CodesAreReplacedAndUnknownOnesShownAsQuestionMarks) {
  const StatusValues values{"2400 Bps  ", "120 Min ", "20   ", "      "};
  int clockCalls = 0;
  // Counts its calls, so "14:00 and 14:01" proves that the time is fetched anew for each ~C. This
  // local name hides the fixture's clock.
  const auto clock = [&] { return "14:0" + std::to_string(clockCalls++); };
  struct Case {
    std::string text, expected;
  };
  // An unknown code loses just its tilde, and scanning goes on at the next character. That is why
  // "~~R" gives "?" followed by the time, not "?R". Codes are case-sensitive, and the result stops
  // at 78 characters even in the middle of a value: 76 dots leave room for "12".
  const Case cases[] = {
      {"Time ~R|", "Time 120 Min |"},
      {"~S~A~B", "20         2400 Bps  "},
      {"~X marks", "?X marks"},
      {"end ~", "end ?"},
      {"~~R", "?120 Min "},
      {"~r lower", "?r lower"},
      {"~C and ~C", "14:00 and 14:01"},
      {"no codes", "no codes"},
      {std::string(76, '.') + "~R", std::string(76, '.') + "12"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplaceStatusCodes(c.text, values, clock), c.expected) << c.text;
}

TEST_F(StatusLineTest, ValuesHoldingCodesNeitherLoopNorOverrun) {
  // The baud value contains its own code five times, so expanding it again without a limit would
  // grow forever. The checks fix the length limit and the absence of tildes, not the exact text.
  const StatusValues values{"~B~B~B~B~B", "~R Min  ", "~S   ", "~A~A~A"};
  const auto clock = [] { return std::string("~C~C~"); };
  for (const std::string& text : {std::string("~B"), std::string("~R ~S ~A ~C"), std::string(78, '~')}) {
    const std::string out = ReplaceStatusCodes(text, values, clock);
    EXPECT_LE(out.size(), kStatusWidth);
    EXPECT_EQ(out.find('~'), std::string::npos) << out;
  }
}

TEST_F(StatusLineTest, PaintFillsBothRowsGreyAndLeavesTheCursor) {
  SetupStatusLines();
  screen.SetCursor(12, 34);
  SetStatusMode(1);
  EXPECT_TRUE(session.StatusLineOn);
  EXPECT_EQ(BarText(24), Padded("John Doe of Springfield, Il at 2400 Bps  " + std::string(27, ' ') + "[Line 03]"));
  // The 36 spaces are 2 left from the time field, 5 fixed, 6 for the blank graphics field, 14
  // fixed and 9 that right-justify the program name.
  EXPECT_EQ(BarText(25), Padded("Security: 20     Time : 45 Min" + std::string(36, ' ') + "TELVER 1.00"));
  for (int row : {24, 25})
    for (int col = 1; col <= platform::TextScreen::kCols; ++col) {
      EXPECT_EQ(screen.At(row, col).attr, 0x70) << row << "," << col;
      if (col == 1 || col == 80) {
        EXPECT_EQ(screen.At(row, col).ch, ' ');
      }
    }
  EXPECT_EQ(screen.CursorRow(), 12);
  EXPECT_EQ(screen.CursorCol(), 34);
}

TEST_F(StatusLineTest, LayoutThreeShowsStartClockFlagsAndEcho) {
  session.TimeLeft = 120;
  // Layout 3 needs no SetupStatusLines call here. The start time loses its seconds, and 55
  // characters precede the current time, hence the substr(55, 5) checks.
  SetStatusMode(3);
  EXPECT_EQ(BarText(24), Padded("Program started on: 03-16-93 at 14:01   Current Time : 14:05   120 Min  Left"));
  EXPECT_EQ(BarText(25),
            Padded("Flags:  A:[X------X]  B:[--------]  C:[XXXXXXXX]  D:[-X------]   [Snoop ON]"));
  session.Snoop = false;
  clock.Advance(60'000);
  DrawStatusLine();
  EXPECT_EQ(BarText(24).substr(55, 5), "14:06");
  EXPECT_NE(BarText(25).find("[Snoop OFF]"), std::string::npos);
}

TEST_F(StatusLineTest, EmptyLayoutIsABlankGreyBar) {
  SetupStatusLines();
  SetStatusMode(1);
  // Painting over layout 1 shows that an empty layout erases the earlier text.
  SetStatusMode(4);
  for (int row : {24, 25}) {
    EXPECT_EQ(screen.RowText(row), std::string(80, ' '));
    EXPECT_EQ(screen.At(row, 40).attr, 0x70);
  }
}

TEST_F(StatusLineTest, ModeTenClearsTheRowsAndSwitchesTheBarOff) {
  SetupStatusLines();
  SetStatusMode(2);
  screen.SetCursor(5, 6);
  SetStatusMode(10);
  EXPECT_FALSE(session.StatusLineOn);
  EXPECT_EQ(session.StatusMode, 10);
  for (int row : {24, 25}) {
    EXPECT_EQ(screen.RowText(row), std::string(80, ' '));
    EXPECT_EQ(screen.At(row, 1).attr, 0x07);
  }
  EXPECT_EQ(screen.CursorRow(), 5);
  EXPECT_EQ(screen.CursorCol(), 6);

  // The templates survive mode 10, so the bar returns without another SetupStatusLines call.
  SetStatusMode(1);
  EXPECT_TRUE(session.StatusLineOn);
  EXPECT_EQ(BarText(24).substr(0, 8), "John Doe");
}

TEST_F(StatusLineTest, ModesOutsideTheLayoutsAreIgnored) {
  SetStatusMode(2);
  for (int n : {0, 11, -1, 255}) {
    SetStatusMode(n);
    EXPECT_EQ(session.StatusMode, 2) << n;
    EXPECT_TRUE(session.StatusLineOn) << n;
  }
}

TEST_F(StatusLineTest, CursorOnTheBarIsMovedOffItBeforeThePaint) {
  SetupStatusLines();
  screen.WriteAt(23, 1, "bottom text", 0x07);
  screen.SetCursor(25, 7);
  SetStatusMode(2);
  // The cursor keeps its column but goes to row 23, the last one above the bar. The screen scrolls
  // up one row, so the text there is kept on row 22 instead of being overwritten.
  EXPECT_EQ(screen.CursorRow(), 23);
  EXPECT_EQ(screen.CursorCol(), 7);
  EXPECT_EQ(ScreenRow(22), "bottom text");
  EXPECT_EQ(BarText(24).substr(0, 12), "BBS Name:   ");
}

TEST_F(StatusLineTest, FunctionKeysChooseTheLayoutAndNeverReachTheInput) {
  SetupStatusLines();
  SetStatusMode(1);
  // The offset from kF1 is one less than the mode, so kF1 + 3 selects mode 4. GetKey handles the
  // key itself and returns the letter typed after it.
  keyboard.PressExtended(platform::scan::kF1 + 3);  // F4: a layout the kit leaves empty
  keyboard.Type("a");
  EXPECT_EQ(GetKey(), 'a');
  EXPECT_EQ(session.StatusMode, 4);
  EXPECT_EQ(screen.RowText(24), std::string(80, ' '));
  EXPECT_EQ(screen.At(24, 1).attr, 0x70);

  keyboard.PressExtended(platform::scan::kF10);
  keyboard.Type("b");
  EXPECT_EQ(GetKey(), 'b');
  EXPECT_FALSE(session.StatusLineOn);
  EXPECT_EQ(screen.At(24, 1).attr, 0x07);
  EXPECT_EQ(screen.At(25, 80).attr, 0x07);

  keyboard.PressExtended(platform::scan::kF1 + 1);  // F2 brings it back
  keyboard.Type("c");
  EXPECT_EQ(GetKey(), 'c');
  EXPECT_TRUE(session.StatusLineOn);
  EXPECT_EQ(BarText(25).substr(0, 20), "Sysop Name: Mary Roe");
}

TEST_F(StatusLineTest, BarIsRepaintedEveryFiveSecondsWhileTheDoorWaits) {
  session.TimeLeft = 60;
  GoRemote();
  SetStatusMode(3);
  clock.Set({1993, 3, 16, 14, 5, 58});
  DoorTick();
  EXPECT_EQ(BarText(24).substr(55, 5), "14:05");
  struct Case {
    std::int64_t waitMs;
    std::string shown;
  };
  // Keys that come 4 and 70 seconds into a wait: the clock on the bar has moved on by then.
  for (const Case& c : {Case{4'000, "14:06"}, Case{70'000, "14:07"}}) {
    // Wipes the clock digits, at bar offset 55 and so screen column 57, so the check passes only
    // if the wait itself repaints them. From 14:05:58, 4 seconds lead to 14:06:02 and 70 more to
    // 14:07:12.
    screen.WriteAt(24, 57, "--:--", 0x70);
    port.TypeAt(clock.SteadyMs() + c.waitMs, "k");
    EXPECT_EQ(GetKey(), 'k');
    EXPECT_EQ(BarText(24).substr(55, 5), c.shown) << c.waitMs;
  }
}

TEST_F(StatusLineTest, SwitchedOffBarIsNotRepaintedByTheTicks) {
  SetStatusMode(3);
  SetStatusMode(10);
  // Each round moves the clock a full repaint interval, giving a bar that ignored mode 10 three
  // chances to reappear.
  for (int i = 0; i < 3; ++i) {
    clock.Advance(5'000);
    DoorTick();
  }
  EXPECT_EQ(screen.RowText(24), std::string(80, ' '));
  EXPECT_EQ(screen.At(24, 1).attr, 0x07);
}

}  // namespace
}  // namespace doorkit
