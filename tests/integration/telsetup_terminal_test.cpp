// Runs the real telsetup binary on a tmux terminal: the keys go in as a person would type them,
// the screen is read back as tmux shows it, and the saved file is compared byte for byte.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <regex>
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "config/callback_config.h"
#include "support/temp_dir.h"

namespace {

// Runs a command line and returns what it wrote to standard output.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// One tmux server of its own, with one window of the given size running the program.
class TmuxTerminal {
 public:
  TmuxTerminal(const std::string& dir, const std::string& program, int cols, int rows)
      : tmux_("tmux -f /dev/null -L telsetup-test-" + std::to_string(::getpid()) + " ") {
    // The shell reports the program's exit status on the screen and keeps the pane open, so the
    // last screen can still be read.
    const std::string command = Quoted(program) + "; echo \"[exit $?]\"; exec sleep 600";
    Run("new-session -d -x " + std::to_string(cols) + " -y " + std::to_string(rows) + " -c " + Quoted(dir) +
        " -e TERM=tmux-256color " + Quoted(command));
  }
  ~TmuxTerminal() { Run("kill-server"); }

  void Keys(const std::string& keys) { Run("send-keys " + keys); }
  void Text(const std::string& text) { Run("send-keys -l " + Quoted(text)); }
  // The rows of the screen; with `colours`, each with the colour sequences tmux gives its cells.
  std::vector<std::string> Screen(bool colours = false) {
    std::vector<std::string> rows;
    std::string all = Output(tmux_ + "capture-pane -p " + (colours ? "-e " : "") + "2>/dev/null");
    for (std::size_t start = 0, end; start < all.size(); start = end + 1) {
      end = all.find('\n', start);
      if (end == std::string::npos) end = all.size();
      rows.push_back(all.substr(start, end - start));
    }
    return rows;
  }
  // Row n (from 1) of the screen, or empty.
  std::string Row(int n) {
    const auto rows = Screen();
    return n <= static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(n - 1)] : "";
  }
  // Everything the pane shows and has scrolled away.
  std::string AllText() { return Output(tmux_ + "capture-pane -p -S - 2>/dev/null"); }
  // The program's exit status once it has ended, else -1.
  int ExitStatus() {
    const std::string text = AllText();
    const std::size_t at = text.rfind("[exit ");
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 6);
  }
  bool Ended() { return ExitStatus() >= 0; }

  // Waits up to ten seconds for the condition; the program runs on its own clock meanwhile.
  bool WaitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 200; ++i) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
  }
  bool WaitForText(int row, const std::string& text) {
    return WaitFor([&] { return Row(row).find(text) != std::string::npos; });
  }

 private:
  void Run(const std::string& args) { Output(tmux_ + args + " 2>/dev/null"); }
  std::string tmux_;
};

TEST(TelsetupTerminalTest, EditsAFieldAndSavesOnARealTerminal) {
  testsupport::TempDir dir;
  TmuxTerminal term(dir.Path(), TELSETUP_BINARY, 80, 25);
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
  const std::vector<std::string> rows = term.Screen(true);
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
  testsupport::TempDir dir;
  TmuxTerminal term(dir.Path(), TELSETUP_BINARY, 70, 20);
  ASSERT_TRUE(term.WaitFor([&] { return term.Ended(); }));
  EXPECT_NE(term.ExitStatus(), 0);
  const std::string shown = term.AllText();
  EXPECT_NE(shown.find("TELSETUP needs a terminal of at least 80 columns and 25 rows;"), std::string::npos) << shown;
  EXPECT_FALSE(dir.Exists("TELVER.CFG"));
}

}  // namespace
