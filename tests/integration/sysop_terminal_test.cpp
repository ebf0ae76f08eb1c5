// Both programs on a real terminal (tmux), as a sysop runs them: whatever ends them, the terminal
// is given back in the modes it had (stty -g before and after); a resize below 80x24 shows a
// centred notice and the way back redraws every cell; an unknown TERM is refused by TELSETUP and
// leaves the door's caller unaffected.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "call_rig.h"
#include "support/pseudo_terminal.h"
#include "support/temp_dir.h"
#include "support/tmux_terminal.h"

namespace {

using testsupport::ShellQuoted;
using testsupport::TmuxTerminal;

// How a program is ended once it waits for a key; -1 as the code: any but 0.
struct Ending {
  const char* how;
  std::function<void(TmuxTerminal&)> end;
  int exitCode;
};

void Terminate(TmuxTerminal& term) {
  const pid_t pid = term.ProgramPid();
  ASSERT_GT(pid, 0);
  ::kill(pid, SIGTERM);
}

void ExpectEndedAsFound(TmuxTerminal& term, const Ending& ending) {
  ASSERT_TRUE(term.WaitFor([&] { return term.Ended(); })) << ending.how << ": still running\n" << term.AllText();
  if (ending.exitCode >= 0) EXPECT_EQ(term.ExitStatus(), ending.exitCode) << ending.how;
  else EXPECT_GT(term.ExitStatus(), 0) << ending.how;
  ASSERT_FALSE(term.ModesBefore().empty());
  EXPECT_EQ(term.ModesAfter(), term.ModesBefore()) << ending.how << ": the terminal's modes changed";
}

bool ScreenShows(TmuxTerminal& term, const std::string& text) {
  for (const std::string& row : term.Screen())
    if (row.find(text) != std::string::npos) return true;
  return false;
}

// The screen with the parts that move on their own (a clock, the minutes left) masked.
std::vector<std::string> Steady(std::vector<std::string> rows, const std::regex& moving) {
  for (std::string& row : rows) row = std::regex_replace(row, moving, "#");
  return rows;
}

// Below 80x24 the notice is all the terminal shows, centred; back at 80x25 every cell is as it
// was before (the parts `moving` matches aside).
void ExpectResizeRoundTrip(TmuxTerminal& term, int cols, int rows, const std::regex& moving) {
  const std::vector<std::string> before = Steady(term.ScreenWithAttributes(), moving);
  term.Resize(cols, rows);
  ASSERT_TRUE(term.WaitFor([&] { return ScreenShows(term, "Please enlarge the terminal"); })) << term.AllText();
  const std::vector<std::string> small = term.Screen();
  int shown = 0;
  for (const std::string& row : small) {
    const std::size_t first = row.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    ++shown;
    const std::size_t last = row.find_last_not_of(' ');
    EXPECT_LE(static_cast<int>(first) - (cols - 1 - static_cast<int>(last)), 1) << "centred: [" << row << "]";
    EXPECT_GE(static_cast<int>(first) - (cols - 1 - static_cast<int>(last)), -1) << "centred: [" << row << "]";
  }
  EXPECT_EQ(shown, 2) << "only the notice";
  EXPECT_NE(small[static_cast<std::size_t>(rows / 2)].find("80 x 24 (now " + std::to_string(cols) + " x " +
                                                            std::to_string(rows) + ")"),
            std::string::npos);
  term.Resize(80, 25);
  EXPECT_TRUE(term.WaitFor([&] { return Steady(term.ScreenWithAttributes(), moving) == before; }));
  const std::vector<std::string> after = Steady(term.ScreenWithAttributes(), moving);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t row = 0; row < before.size(); ++row) EXPECT_EQ(after[row], before[row]) << "row " << row + 1;
}

// The terminal forgets what it shows (tmux resets the pane); the redraw key brings every cell back.
void ExpectRedrawKeyRepaints(TmuxTerminal& term, const std::string& key, const std::regex& moving) {
  const std::vector<std::string> before = Steady(term.ScreenWithAttributes(), moving);
  term.Keys("-R");
  ASSERT_TRUE(term.WaitFor([&] {
    for (const std::string& row : term.Screen())
      if (row.find_first_not_of(' ') != std::string::npos) return false;
    return true;
  }));
  term.Keys(key);
  EXPECT_TRUE(term.WaitFor([&] { return Steady(term.ScreenWithAttributes(), moving) == before; })) << key;
}

// TELSETUP in a directory of its own.
class TelsetupOnTerminal : public ::testing::Test {
 protected:
  std::unique_ptr<TmuxTerminal> Start(int cols = 80, int rows = 25, const std::string& term = "tmux-256color") {
    return std::make_unique<TmuxTerminal>(dir_.Path(), ShellQuoted(TELSETUP_BINARY), cols, rows, term);
  }
  static bool WaitForMainScreen(TmuxTerminal& term) { return term.WaitForText(13, " TELSETUP 1.00 "); }

  testsupport::TempDir dir_;
};

TEST_F(TelsetupOnTerminal, EveryEndGivesTheTerminalBackAsFound) {
  const Ending endings[] = {
      {"Ctrl-C", [](TmuxTerminal& t) { t.Keys("C-c"); }, 255},
      {"SIGTERM", Terminate, 255},
      {"the normal end", [](TmuxTerminal& t) { t.Text("eq"); }, 0},  // Exit, Quit & Save
  };
  for (const Ending& ending : endings) {
    auto term = Start();
    ASSERT_TRUE(WaitForMainScreen(*term)) << ending.how << "\n" << term->AllText();
    ending.end(*term);
    ExpectEndedAsFound(*term, ending);
  }
}

TEST_F(TelsetupOnTerminal, RunTimeErrorGivesTheTerminalBackAsFound) {
  std::filesystem::create_directory(dir_.File("TELVER.CFG"));  // found, but no file to read
  auto term = Start();
  ExpectEndedAsFound(*term, {"a run-time error", {}, -1});
  EXPECT_NE(term->AllText().find("Runtime error"), std::string::npos) << term->AllText();
}

TEST_F(TelsetupOnTerminal, ResizeBelowTheScreenShowsTheNoticeAndTheWayBackOrCtrlLRedrawsEveryCell) {
  auto term = Start();
  ASSERT_TRUE(WaitForMainScreen(*term));
  ExpectResizeRoundTrip(*term, 60, 20, std::regex("[0-9]"));  // the clock and the date on row 2
  ExpectResizeRoundTrip(*term, 80, 23, std::regex("[0-9]"));
  ExpectRedrawKeyRepaints(*term, "C-l", std::regex("[0-9]"));
  term->Text("eq");
  ExpectEndedAsFound(*term, {"the end after resizes", {}, 0});
}

// The process state letter of /proc/pid/stat: T when stopped.
char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string text(std::istreambuf_iterator<char>(stat), {});
  const std::size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : '?';
}

TEST_F(TelsetupOnTerminal, CtrlZAndAStopRequestLeaveTheEditorRunning) {
  auto term = Start();
  ASSERT_TRUE(WaitForMainScreen(*term));
  const pid_t pid = term->ProgramPid();
  ASSERT_GT(pid, 0);
  term->Keys("C-z");
  ::kill(pid, SIGTSTP);
  const std::string clock = term->Row(2);
  EXPECT_TRUE(term->WaitFor([&] { return term->Row(2) != clock; })) << "the clock goes on: " << clock;
  EXPECT_NE(ProcessState(pid), 'T');
  term->Keys("C-c");
  ExpectEndedAsFound(*term, {"Ctrl-C", {}, 255});
}

TEST_F(TelsetupOnTerminal, TerminalTypeItCannotDrawIsNamedAndNothingIsDrawn) {
  struct Case {
    const char* term;
    const char* message;
  };
  const Case cases[] = {
      {"vt9000", "TELSETUP cannot draw its screen: the terminal type \"vt9000\" (TERM) is unknown."},
      {"dumb", "TELSETUP cannot draw its screen: the terminal type \"dumb\" (TERM) cannot place the cursor."},
  };
  for (const Case& c : cases) {
    auto term = Start(80, 25, c.term);
    ASSERT_TRUE(term->WaitFor([&] { return term->Ended(); })) << c.term;
    EXPECT_EQ(term->ExitStatus(), 1) << c.term;
    std::string shown = term->AllText();
    std::erase(shown, '\n');  // a message wider than the terminal goes on in the next row
    EXPECT_NE(shown.find(c.message), std::string::npos) << term->AllText();
    EXPECT_FALSE(dir_.Exists("TELVER.CFG")) << c.term;
  }
}

TEST_F(TelsetupOnTerminal, MissingDescriptionOfAKnownFamilyDrawsAsItsFamily) {
  auto term = Start(80, 25, "tmux-nosuchvariant");
  ASSERT_TRUE(WaitForMainScreen(*term)) << term->AllText();
  term->Keys("C-c");
  ExpectEndedAsFound(*term, {"Ctrl-C", {}, 255});
}

// The door on the sample board, with the caller's line on a pseudo-terminal the test holds; it
// waits at the caller's information screen for a key.
struct DoorOnTerminal {
  explicit DoorOnTerminal(const std::function<void(const std::string& board)>& prepare = {}, int cols = 80,
                          int rows = 25, const std::string& type = "tmux-256color") {
    const std::string& board = rig.BoardDir();
    if (prepare) prepare(board);
    const std::string command = "cd " + ShellQuoted(board + "node1") + " && ZQ_COM1=" + ShellQuoted(line.Name()) +
                                " RA='C:\\RA' ZQ_DRIVE_C=" + ShellQuoted(board) + " " +
                                ShellQuoted(board + "door/telver") + " /N1";
    term = std::make_unique<TmuxTerminal>(board, command, cols, rows, type);
  }
  bool CallerWaitsAtTheInformationScreen() {
    return line.ReceiveUntil("Press any key", 20000).find("Press any key") != std::string::npos;
  }

  testsupport::CallRig rig;
  testsupport::PseudoTerminal line;
  std::unique_ptr<TmuxTerminal> term;
};

TEST(DoorOnTerminalTest, EveryEndGivesTheTerminalBackAsFound) {
  const Ending endings[] = {
      {"Ctrl-C", [](TmuxTerminal& t) { t.Keys("C-c"); }, 255},
      {"SIGTERM", Terminate, 255},
      // Alt-R as tmux sends it: Esc and the letter.
      {"Alt-R, the normal end", [](TmuxTerminal& t) { t.Keys("M-r"); }, 0},
  };
  for (const Ending& ending : endings) {
    DoorOnTerminal door;
    ASSERT_TRUE(door.CallerWaitsAtTheInformationScreen()) << ending.how;
    TmuxTerminal& term = *door.term;
    ASSERT_TRUE(term.WaitFor([&] { return ScreenShows(term, "Press any key to continue"); })) << term.AllText();
    ending.end(term);
    ExpectEndedAsFound(term, ending);
  }
}

TEST(DoorOnTerminalTest, RunTimeErrorGivesTheTerminalBackAsFound) {
  // The activity log cannot be written when the door logs the caller on.
  DoorOnTerminal door([](const std::string& board) { std::filesystem::create_directory(board + "door/ZUZ01.LOG"); });
  ExpectEndedAsFound(*door.term, {"a run-time error", {}, -1});
  EXPECT_TRUE(std::filesystem::exists(door.rig.BoardDir() + "door/TELVER01.ERR")) << "the error log tells of it";
}

TEST(DoorOnTerminalTest, ResizeBelowTwentyFourRowsShowsTheNoticeAndTheWayBackOrARedrawKeyRedrawsEveryCell) {
  DoorOnTerminal door;
  ASSERT_TRUE(door.CallerWaitsAtTheInformationScreen());
  TmuxTerminal& term = *door.term;
  ASSERT_TRUE(term.WaitForText(25, "TELVER 1.00")) << term.AllText();
  ExpectResizeRoundTrip(term, 80, 23, std::regex("Time : [0-9]+"));  // the minutes left may tick
  ExpectResizeRoundTrip(term, 60, 20, std::regex("Time : [0-9]+"));
  ExpectRedrawKeyRepaints(term, "C-l", std::regex("Time : [0-9]+"));
  ExpectRedrawKeyRepaints(term, "M-l", std::regex("Time : [0-9]+"));  // the sysop's redraw key, Alt-L
  term.Keys("M-h");  // Alt-H: the caller is hung up on
  ExpectEndedAsFound(term, {"Alt-H", {}, 10});
}

TEST(DoorOnTerminalTest, StartedOnEightyByTwentyThreeTheCallRunsAndTheScreenComesWithRoom) {
  DoorOnTerminal door({}, 80, 23);
  ASSERT_TRUE(door.CallerWaitsAtTheInformationScreen()) << "the caller's session is not held up";
  TmuxTerminal& term = *door.term;
  ASSERT_TRUE(term.WaitFor([&] { return ScreenShows(term, "to 80 x 24 (now 80 x 23)"); })) << term.AllText();
  term.Resize(80, 24);
  ASSERT_TRUE(term.WaitForText(24, "TELVER 1.00")) << "the status bar whole below the text, compact";
  EXPECT_NE(term.Row(23).find("Jane Caller of Springfield"), std::string::npos) << term.Row(23);
  term.Resize(80, 25);
  ASSERT_TRUE(term.WaitForText(25, "TELVER 1.00")) << "the status bar whole";
  EXPECT_NE(term.Row(24).find("Jane Caller of Springfield"), std::string::npos) << term.Row(24);
  EXPECT_TRUE(ScreenShows(term, "Press any key to continue"));
  term.Keys("C-c");
  ExpectEndedAsFound(term, {"Ctrl-C", {}, 255});
}

TEST(DoorOnTerminalTest, WithoutTelverCfgTheMessageStaysOnTheScreenAndTheLogTellsOfIt) {
  DoorOnTerminal door([](const std::string& board) { std::filesystem::remove(board + "door/TELVER.CFG"); });
  TmuxTerminal& term = *door.term;
  ExpectEndedAsFound(term, {"no TELVER.CFG", {}, 0});
  EXPECT_TRUE(ScreenShows(term, "Callback configuration file not found.")) << term.AllText();
  EXPECT_TRUE(ScreenShows(term, "You must run the configuration program prior to running TELVER.EXE"));
  EXPECT_TRUE(ScreenShows(term, "Returning you to ")) << "the closing banner after it";
  const std::vector<std::string> log = door.rig.ActivityLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "Callback configuration file not found"), log.end());
}

TEST(DoorOnTerminalTest, UnknownTerminalTypeLeavesTheScreenHeadlessAndTheCallerUnaffected) {
  DoorOnTerminal door({}, 80, 25, "vt9000");
  ASSERT_TRUE(door.CallerWaitsAtTheInformationScreen());
  const std::vector<std::string> log = door.rig.ActivityLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "Local screen not shown: the terminal type \"vt9000\" (TERM) is unknown"),
            log.end());
  door.term->Keys("C-c");
  ExpectEndedAsFound(*door.term, {"Ctrl-C", {}, 255});
}

}  // namespace
