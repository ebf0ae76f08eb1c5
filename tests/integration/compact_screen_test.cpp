// Both programs on a terminal of 80x24, one row short of their screen: the same run is made on a
// terminal of 80x25, and at each point where the program waits, the 24 rows must be the cells of
// the full screen (colours included) with one row left out: for the door the first or the last
// text row, the status line whole below; for TELSETUP the top row, where only the menu bar's edge
// is drawn.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "call_rig.h"
#include "config/callback_config.h"
#include "config/config_file.h"
#include "modemsim/terminal_line.h"
#include "support/temp_dir.h"
#include "support/tmux_terminal.h"

namespace {

using testsupport::ShellQuoted;
using testsupport::TmuxTerminal;

constexpr int kFullRows = 25;
constexpr int kCompactRows = 24;

// What the terminal shows at one point: each row with its colours, and the cursor.
struct Snapshot {
  std::vector<std::string> rows;
  std::pair<int, int> cursor;
  bool operator==(const Snapshot&) const = default;
};

// The parts that move on their own (a clock, the minutes left) masked.
Snapshot Take(TmuxTerminal& term, const std::regex& moving) {
  Snapshot shot{term.RowsWithAttributes(), term.Cursor()};
  for (std::string& row : shot.rows) row = std::regex_replace(row, moving, "#");
  return shot;
}

bool Shows(const Snapshot& shot, const std::string& text) {
  for (const std::string& row : shot.rows)
    if (row.find(text) != std::string::npos) return true;
  return false;
}

// The screen once `text` is on it and two looks in a row see the same.
Snapshot Settled(TmuxTerminal& term, const std::string& text, const std::regex& moving) {
  Snapshot last;
  const bool settled = term.WaitFor([&] {
    Snapshot now = Take(term, moving);
    const bool same = now == last && Shows(now, text);
    last = std::move(now);
    return same;
  });
  EXPECT_TRUE(settled) << "waiting for \"" << text << "\":\n" << term.AllText();
  return last;
}

// The compact screen is the full one without row `leftOut`, the rows below it one higher, and
// the cursor on the same cell.
void ExpectCompactOf(const Snapshot& full, const Snapshot& compact, int leftOut, const std::string& where) {
  ASSERT_EQ(full.rows.size(), static_cast<std::size_t>(kFullRows)) << where;
  ASSERT_EQ(compact.rows.size(), static_cast<std::size_t>(kCompactRows)) << where;
  for (int row = 1; row <= kCompactRows; ++row) {
    const int from = row < leftOut ? row : row + 1;
    EXPECT_EQ(compact.rows[static_cast<std::size_t>(row - 1)], full.rows[static_cast<std::size_t>(from - 1)])
        << where << ": row " << row << " shows row " << from;
  }
  const int cursorRow = full.cursor.first > leftOut ? full.cursor.first - 1 : full.cursor.first;
  EXPECT_EQ(compact.cursor, std::make_pair(cursorRow, full.cursor.second)) << where;
}

// ---- The door ----------------------------------------------------------------------------------

const std::regex kDoorMoving("Time : [0-9]+");

// One prompt of the call: the text the caller waits for, and the answer.
struct Step {
  const char* prompt;
  const char* answer;
};

// The whole first call and the callback, as the demo's caller plays them: the information screen,
// the voice number from the menu, the screening and the explanation, Y to the number, Y to
// answering, then the callback's greeting and the password.
constexpr Step kFirstCall[] = {
    {"Press any key to continue", "x"}, {"> :", "1"}, {"Press any key to continue", "x"},
    {"Press any key to continue", "x"}, {"(Y or N)", "Y"}, {"Press any key to continue", "x"},
    {"(Y/n)", "Y"},                     {"Press any key to continue", "x"},
};
constexpr Step kCallBack[] = {{"Press any key to continue", "x"}, {"password :", "demo\r"}};

struct DoorRun {
  std::vector<Snapshot> screens;  // at every prompt
  int exitCode = -1;
};

DoorRun CallOnTerminalOf(int rows) {
  using namespace std::chrono_literals;
  testsupport::CallRig rig;
  // The sysop's own text before the hang-up, longer than the text rows: it scrolls, and the
  // prompt after it stands on the last text row.
  std::ofstream precall(rig.DoorDir() + "precall.txt", std::ios::binary);
  for (int line = 1; line <= 30; ++line) precall << "Line " << line << " of the sysop's own words before the call\r\n";
  precall.close();
  DoorRun run;
  run.exitCode = rig.RunOnTerminal(80, rows, [&](modemsim::TerminalLine& caller, TmuxTerminal& term) {
    const auto answer = [&](const Step& step) {
      ASSERT_TRUE(caller.WaitFor(step.prompt, modemsim::SteadyClock::now() + 30s)) << step.prompt;
      run.screens.push_back(Settled(term, step.prompt, kDoorMoving));
      caller.Send(step.answer);
    };
    for (const Step& step : kFirstCall) {
      answer(step);
      if (::testing::Test::HasFatalFailure()) return;
    }
    ASSERT_TRUE(caller.WaitFor("RING", modemsim::SteadyClock::now() + 60s)) << "the callback";
    caller.Send("ATA\r");
    ASSERT_TRUE(caller.WaitFor("CONNECT", modemsim::SteadyClock::now() + 30s));
    for (const Step& step : kCallBack) {
      answer(step);
      if (::testing::Test::HasFatalFailure()) return;
    }
    ASSERT_TRUE(caller.WaitFor("Returning you to", modemsim::SteadyClock::now() + 30s));
  });
  return run;
}

TEST(CompactDoorScreen, AWholeCallAtEightyByTwentyFourShowsTheFullScreensRowsAndTheStatusLine) {
  const DoorRun full = CallOnTerminalOf(kFullRows);
  const DoorRun compact = CallOnTerminalOf(kCompactRows);
  EXPECT_EQ(full.exitCode, 0);
  EXPECT_EQ(compact.exitCode, 0) << "the call is the same at 80x24";
  ASSERT_EQ(compact.screens.size(), full.screens.size());
  bool leftOutFirst = false;
  bool leftOutLast = false;
  for (std::size_t i = 0; i < full.screens.size(); ++i) {
    // The text rows shown are 1 to 22, or 2 to 23 while the cursor is on the last of them.
    const int leftOut = full.screens[i].cursor.first >= 23 ? 1 : 23;
    (leftOut == 1 ? leftOutFirst : leftOutLast) = true;
    ExpectCompactOf(full.screens[i], compact.screens[i], leftOut, "prompt " + std::to_string(i + 1));
    EXPECT_NE(compact.screens[i].rows[kCompactRows - 2].find("Jane Caller of Springfield"), std::string::npos)
        << "the status line's first row";
    EXPECT_NE(compact.screens[i].rows[kCompactRows - 1].find("TELVER 1.00"), std::string::npos)
        << "the status line's second row";
  }
  EXPECT_TRUE(leftOutFirst && leftOutLast) << "both ways of leaving a row out were seen";
}

// ---- TELSETUP ----------------------------------------------------------------------------------

const std::regex kClock("[0-9]{2}:[0-9]{2}:[0-9]{2} [ap]\\.m\\.");

// TELSETUP in a directory of its own, with what it showed at each point where it waited.
struct EditorRun {
  explicit EditorRun(int rows)
      : term(dir.Path(), ShellQuoted(TELSETUP_BINARY), 80, rows), rows_(rows) {}
  void At(const std::string& text) { screens.push_back(Settled(term, text, kClock)); }
  // The saving notice is on the screen for a little over a second once its bar is whole.
  void AtTheFinishedSavingBar() {
    const std::string bar = [] {
      std::string blocks;
      for (int i = 0; i < 49; ++i) blocks += "\u2588";
      return blocks;
    }();
    const int barRow = rows_ == kFullRows ? 19 : 18;
    ASSERT_TRUE(term.WaitForText(barRow, bar)) << term.AllText();
    screens.push_back(Take(term, kClock));
  }
  std::string Row(std::size_t screen, int row) const { return screens[screen].rows[static_cast<std::size_t>(row - 1)]; }

  testsupport::TempDir dir;
  TmuxTerminal term;
  std::vector<Snapshot> screens;

 private:
  int rows_;
};

// The main screen, the form with the first field's help line, a range message, the change check
// and the saving notice.
void EditAndSave(EditorRun& run) {
  run.At(" TELSETUP 1.00 ");
  run.term.Text("cc");  // Configure, Configure ZUZ
  run.At("Please Enter the Full Path to your Users.bbs file");
  for (int i = 0; i < 5; ++i) run.term.Keys("Down");
  run.term.Text("999");
  run.term.Keys("Down");  // 999 is outside 0..200
  run.At("Error value must be in the range 0 to 200");
  run.term.Text("x");
  run.term.Keys("BSpace BSpace BSpace");
  run.term.Text("12");
  run.term.Keys("F10");
  run.term.Keys("Escape");
  run.At("Save Them? (Y,n)");
  run.term.Text("Y");
  run.AtTheFinishedSavingBar();
}

TEST(CompactEditorScreen, FormHelpLineRangeMessageAndSavingNoticeAtEightyByTwentyFour) {
  EditorRun full(kFullRows);
  EditAndSave(full);
  EditorRun compact(kCompactRows);
  EditAndSave(compact);
  ASSERT_EQ(compact.screens.size(), full.screens.size());
  for (std::size_t i = 0; i < full.screens.size(); ++i)
    ExpectCompactOf(full.screens[i], compact.screens[i], 1, "screen " + std::to_string(i + 1));

  // What the sysop must see, by name: the form's heading and mode on the last frame row, the help
  // line and the range message.
  ASSERT_EQ(compact.screens.size(), 5u);
  EXPECT_NE(compact.Row(1, 23).find("[ Press < F10 > when Finished ]"), std::string::npos) << compact.Row(1, 23);
  EXPECT_NE(compact.Row(1, 23).find("[ OVR ]"), std::string::npos);
  EXPECT_NE(compact.Row(1, 24).find("Please Enter the Full Path to your Users.bbs file"), std::string::npos);
  EXPECT_NE(compact.Row(2, 23).find("Error value must be in the range 0 to 200"), std::string::npos);
  EXPECT_NE(compact.Row(4, 17).find("[ TELVER & TELSETUP1.00 ]"), std::string::npos) << compact.Row(4, 17);
  EXPECT_NE(compact.Row(4, 19).find("[ Saving TELVER.CFG Config File NOW ]"), std::string::npos);

  for (EditorRun* run : {&full, &compact}) {
    ASSERT_TRUE(run->term.WaitFor([&] { return run->term.Ended(); })) << run->term.AllText();
    EXPECT_EQ(run->term.ExitStatus(), 0);
    EXPECT_EQ(config::ReadConfigFile(run->dir.File("TELVER.CFG")).MessageBoard, 12);
  }
}

}  // namespace
