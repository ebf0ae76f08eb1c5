// The local screen drawn on a real terminal: the kit runs in a tmux pane (this test program
// started again for the drawing half), and the pane's cells are read back with their colours.
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "doorkit/devices.h"
#include "doorkit/output.h"
#include "doorkit/session.h"
#include "doorkit/terminal_setup.h"
#include "platform/local_console.h"
#include "support/temp_dir.h"

namespace doorkit {
namespace {

constexpr const char* kDoneFile = "ZQ_DRAWN_FILE";

// The drawing half: run only when the test below starts it inside tmux.
TEST(LocalScreenOnTerminal, DISABLED_Draw) {
  const char* done = std::getenv(kDoneFile);
  ASSERT_NE(done, nullptr);
  ResetSession();
  StartTerminal();
  DoorSession& s = Session();
  s.AnsiGraphics = 1;
  s.StatusLineOn = true;
  // The writers' ticks paint the bar from its layout, at column 2.
  s.StatusTop[0] = "STATUS TOP";
  s.StatusBottom[0] = "STATUS BOTTOM";
  for (int i = 1; i <= 30; ++i) WriteLine(Bg::kBlack, Fg::kLightGrey, false, "line " + std::to_string(i));
  WriteLine(Bg::kBlue, Fg::kYellow, false, "Hello \xC9\xCD\xBB");
  KitConsole().Present();
  std::ofstream(done) << "drawn";
  std::this_thread::sleep_for(std::chrono::seconds(30));
  StopTerminal();
}

// A cell of the pane as capture-pane shows it: its character and the colour codes in force.
struct PaneCell {
  std::string ch;
  int fg = 39;  // SGR colour number; 39 is the default
  int bg = 49;
  bool bold = false;
};

std::vector<PaneCell> ParsePaneRow(const std::string& line) {
  std::vector<PaneCell> cells;
  PaneCell pen;
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
      const std::size_t end = line.find('m', i);
      std::string params = line.substr(i + 2, end - i - 2);
      std::size_t start = 0;
      while (start <= params.size()) {
        const std::size_t semi = std::min(params.find(';', start), params.size());
        const int p = semi > start ? std::stoi(params.substr(start, semi - start)) : 0;
        if (p == 0) pen = PaneCell{};
        if (p == 1) pen.bold = true;
        if ((p >= 30 && p <= 39) || (p >= 90 && p <= 97)) pen.fg = p;
        if (p >= 40 && p <= 49) pen.bg = p;
        start = semi + 1;
      }
      i = end + 1;
      continue;
    }
    std::size_t length = 1;
    const auto lead = static_cast<unsigned char>(line[i]);
    if (lead >= 0xF0) length = 4;
    else if (lead >= 0xE0) length = 3;
    else if (lead >= 0xC0) length = 2;
    PaneCell cell = pen;
    cell.ch = line.substr(i, length);
    cells.push_back(cell);
    i += length;
  }
  return cells;
}

std::string RowText(const std::vector<PaneCell>& row) {
  std::string text;
  for (const PaneCell& c : row) text += c.ch;
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

TEST(LocalScreenOnTerminal, TextColoursAndStatusRowsAfterAScroll) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  testsupport::TempDir dir;
  const std::string socket = dir.File("tmux.sock");
  const std::string done = dir.File("drawn");
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string tmux = "tmux -u -S " + socket + " -f /dev/null ";
  const std::string child = "env " + std::string(kDoneFile) + "=" + done + " " + self +
                            " --gtest_also_run_disabled_tests --gtest_filter=LocalScreenOnTerminal.DISABLED_Draw";
  ASSERT_EQ(std::system((tmux + "new-session -d -x 80 -y 25 '" + child + "'").c_str()), 0);
  for (int i = 0; i < 200 && !std::filesystem::exists(done); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let tmux take in the last frame
  const std::string pane = Output(tmux + "capture-pane -p -e -t 0");
  std::system((tmux + "kill-server").c_str());
  ASSERT_TRUE(std::filesystem::exists(done)) << pane;

  std::vector<std::vector<PaneCell>> rows;
  std::size_t start = 0;
  while (start < pane.size()) {
    const std::size_t end = std::min(pane.find('\n', start), pane.size());
    rows.push_back(ParsePaneRow(pane.substr(start, end - start)));
    start = end + 1;
  }
  ASSERT_GE(rows.size(), 25u) << pane;
  // 31 lines written into a text area of 23 rows: the first nine have scrolled away.
  EXPECT_EQ(RowText(rows[0]), "line 10");
  EXPECT_EQ(RowText(rows[0]).size(), 7u);
  // CP437 box characters shown through Unicode, bright yellow on blue.
  EXPECT_EQ(RowText(rows[21]), "Hello \u2554\u2550\u2557");
  const PaneCell& h = rows[21][0];
  EXPECT_TRUE(h.fg == 93 || (h.fg == 33 && h.bold)) << h.fg;
  EXPECT_EQ(h.bg, 44);
  EXPECT_EQ(RowText(rows[22]), "");
  // The status rows are where they were, black on light grey.
  EXPECT_EQ(RowText(rows[23]), " STATUS TOP");
  EXPECT_EQ(RowText(rows[24]), " STATUS BOTTOM");
  EXPECT_EQ(rows[23][1].fg, 30);
  EXPECT_EQ(rows[23][1].bg, 47);
}

}  // namespace
}  // namespace doorkit
