// Runs the real telsetup binary on a tmux terminal: the keys go in as a person would type them,
// the screen is read back as tmux shows it, and the saved file is compared byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "config/callback_config.h"
#include "support/temp_dir.h"
#include "support/tmux_terminal.h"

namespace {

using testsupport::ShellQuoted;
using testsupport::TmuxTerminal;

TEST(TelsetupTerminalTest, EditsAFieldAndSavesOnARealTerminal) {
  testsupport::TempDir dir;
  TmuxTerminal term(dir.Path(), ShellQuoted(TELSETUP_BINARY), 80, 25);
  ASSERT_TRUE(term.WaitForText(13, " TELSETUP 1.00 ")) << "main screen:\n" << term.Row(13);
  EXPECT_EQ(dir.Read("TELVER.CFG"), std::string(500, '\0')) << "created at start";
  EXPECT_EQ(term.Row(5), [] {
    std::string shade;
    for (int i = 0; i < 80; ++i) shade += "\u2592";
    return shade;
  }()) << "the shade through Unicode";
  EXPECT_NE(term.Row(2).find("General"), std::string::npos);

  term.Text("cc");  // Configure, Configure ZUZ
  ASSERT_TRUE(term.WaitForText(4, "[ System Information ]")) << term.Row(4);
  EXPECT_TRUE(term.Row(4).starts_with("\u2554")) << "the form's double frame";
  EXPECT_NE(term.Row(8).find("Message Base to Use 0=None :"), std::string::npos);
  for (int i = 0; i < 5; ++i) term.Keys("Down");
  ASSERT_TRUE(term.WaitForText(25, "Message Base To Use For Pvt Msgs")) << term.Row(25);
  term.Text("12");
  term.Keys("F10");
  ASSERT_TRUE(term.WaitForText(13, " TELSETUP 1.00 ")) << "back on the main screen";
  term.Text("eq");  // Exit, Quit & Save
  ASSERT_TRUE(term.WaitFor([&] { return term.Ended(); })) << "still running:\n" << term.AllText();
  EXPECT_EQ(term.ExitStatus(), 0);

  config::CallbackConfig expected;
  expected.MessageBoard = 12;
  expected.NewFlags = std::string(32, '?');
  const config::ConfigBytes bytes = config::EncodeCallbackConfig(expected);
  EXPECT_EQ(dir.Read("TELVER.CFG"), std::string(bytes.begin(), bytes.end()));
  const std::string closing = term.AllText();
  EXPECT_NE(closing.find(" TELVER & TELSETUP\n"), std::string::npos) << closing;
  EXPECT_NE(closing.find("-------------------"), std::string::npos);
  EXPECT_NE(closing.find("The Call Back Verifier Package"), std::string::npos) << "the closing screen stays";

  // In its colours (white, light green, light grey on black), and the shell's line after it in
  // the terminal's own colours.
  const std::vector<std::string> rows = term.ScreenWithAttributes();
  ASSERT_GE(rows.size(), 9u);
  EXPECT_NE(rows[1].find("\x1b[1m\x1b[37m\x1b[40mTELVER & TELSETUP"), std::string::npos) << rows[1];
  EXPECT_NE(rows[2].find("\x1b[1m\x1b[32m\x1b[40m-------------------"), std::string::npos) << rows[2];
  EXPECT_NE(rows[4].find("\x1b[37m\x1b[40mThe Call Back Verifier Package"), std::string::npos) << rows[4];
  const auto exitRow =
      std::ranges::find_if(rows, [](const std::string& row) { return row.find("[exit ") != std::string::npos; });
  ASSERT_NE(exitRow, rows.end());
  EXPECT_FALSE(std::regex_search(*exitRow, std::regex("\x1b\\[[34][0-7]m"))) << *exitRow;
}

TEST(TelsetupTerminalTest, TooSmallTerminalGetsAMessageInsteadOfAScreen) {
  for (const auto& [cols, rows] : {std::pair{70, 20}, std::pair{80, 23}, std::pair{79, 25}}) {
    testsupport::TempDir dir;
    TmuxTerminal term(dir.Path(), ShellQuoted(TELSETUP_BINARY), cols, rows);
    ASSERT_TRUE(term.WaitFor([&] { return term.Ended(); }));
    EXPECT_NE(term.ExitStatus(), 0);
    std::string shown = term.AllText();
    std::erase(shown, '\n');  // a message wider than the terminal goes on in the next row
    EXPECT_NE(shown.find("TELSETUP needs a terminal of at least 80 columns and 24 rows; this one has " +
                         std::to_string(cols) + " columns and " + std::to_string(rows) + " rows."),
              std::string::npos)
        << shown;
    EXPECT_FALSE(dir.Exists("TELVER.CFG"));
  }
}

}  // namespace
