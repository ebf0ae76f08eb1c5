/*
 * Drives a private tmux server by command lines: Run puts the server's name in front of the
 * arguments, a shell executes them, and the answer is parsed as text. The constructor starts a
 * detached session whose shell does the recording around the command and prints the exit status,
 * which ExitStatus later searches for. The program runs on its own, so callers poll with WaitFor
 * before they read. Error output of tmux is dropped, so a failed call looks like an empty answer.
 */
#include "support/tmux_terminal.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace testsupport {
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

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> rows;
  // Empty lines in the middle are kept, but a final newline adds no row: "a\n\nb\n" gives "a", ""
  // and "b".
  for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
    end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    rows.push_back(text.substr(start, end - start));
  }
  return rows;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each terminal in this process its own server name; the pid keeps test processes running
// side by side apart.
int serverCount = 0;

}  // namespace

std::string ShellQuoted(const std::string& text) {
  std::string out = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
  // quote and opens it again: it's becomes 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

TmuxTerminal::TmuxTerminal(const std::string& dir, const std::string& command, int cols, int rows,
                           const std::string& term)
    : tmux_("tmux -f /dev/null -L zq-test-" + std::to_string(::getpid()) + "-" + std::to_string(++serverCount) +
            " ") {
  // The shell reports the program's exit status on the screen and keeps the pane open, so the
  // last screen can still be read.
  const std::string before = ShellQuoted(records_.File("modes-before"));
  const std::string after = ShellQuoted(records_.File("modes-after"));
  // TERM is set in the pane's shell: tmux gives every pane its own default-terminal. tmux reads
  // what the pane shows as UTF-8 and sends typed text so: the programs run in a UTF-8 locale.
  const std::string shell = "export TERM=" + ShellQuoted(term) + " LANG=C.UTF-8; unset LC_ALL LC_CTYPE; stty -g >" + before + "; " + command +
                            "; status=$?; stty -g >" + after + "; echo \"[exit $status]\"; exec sleep 600";
  Run("new-session -d -x " + std::to_string(cols) + " -y " + std::to_string(rows) + " -c " + ShellQuoted(dir) + " " +
      ShellQuoted(shell));
}

TmuxTerminal::~TmuxTerminal() { Run("kill-server"); }

std::string TmuxTerminal::Run(const std::string& args) { return Output(tmux_ + args + " 2>/dev/null"); }

// Not quoted, so that "Down Down F10" reaches tmux as three keys.
void TmuxTerminal::Keys(const std::string& keys) { Run("send-keys " + keys); }
// With -l tmux takes the text literally: "Down" is typed as four letters.
void TmuxTerminal::Text(const std::string& text) { Run("send-keys -l " + ShellQuoted(text)); }
void TmuxTerminal::Resize(int cols, int rows) {
  Run("resize-window -x " + std::to_string(cols) + " -y " + std::to_string(rows));
}

std::vector<std::string> TmuxTerminal::Capture(const std::string& options) {
  return Lines(Run("capture-pane -p " + options));
}
std::vector<std::string> TmuxTerminal::Screen() { return Capture(""); }
std::vector<std::string> TmuxTerminal::ScreenWithAttributes() { return Capture("-e"); }

std::vector<std::string> TmuxTerminal::RowsWithAttributes() {
  const int rows = std::atoi(Run("display-message -p '#{pane_height}'").c_str());
  // One tmux call captures the rows one by one. The shell turns \; into a plain semicolon, which
  // tmux takes as the separator between its own commands.
  std::string commands;
  for (int row = 0; row < rows; ++row)
    commands += (row == 0 ? "" : " \\; ") + std::string("capture-pane -p -e -S ") + std::to_string(row) + " -E " +
                std::to_string(row);
  return Lines(Run(commands));
}

std::pair<int, int> TmuxTerminal::Cursor() {
  const std::string at = Run("display-message -p '#{cursor_y} #{cursor_x}'");
  int row = 0;
  int col = 0;
  std::sscanf(at.c_str(), "%d %d", &row, &col);
  // tmux counts from 0, so its "4 0" becomes row 5, column 1.
  return {row + 1, col + 1};
}

std::string TmuxTerminal::Row(int n) {
  const auto rows = Screen();
  return n <= static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(n - 1)] : "";
}

std::string TmuxTerminal::AllText() { return Run("capture-pane -p -S -"); }

int TmuxTerminal::ExitStatus() {
  const std::string text = AllText();
  // The last match counts, as the program may have printed the same text earlier. Six is the
  // length of "[exit ", so "[exit 3]" gives 3.
  const std::size_t at = text.rfind("[exit ");
  return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 6);
}

pid_t TmuxTerminal::ProgramPid() {
  const std::string shell = Run("display-message -p '#{pane_pid}'");
  const int pid = std::atoi(shell.c_str());
  if (pid <= 0) return -1;
  // The pane's own process is the shell, so the program is looked up among its children. After the
  // command the shell becomes sleep and has no child, which gives -1.
  const std::string children = ReadAll("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  const int child = std::atoi(children.c_str());
  return child > 0 ? child : -1;
}

std::string TmuxTerminal::ModesBefore() const { return ReadAll(records_.File("modes-before")); }
std::string TmuxTerminal::ModesAfter() const { return ReadAll(records_.File("modes-after")); }

bool TmuxTerminal::WaitFor(const std::function<bool()>& condition) {
  for (int i = 0; i < 400; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // A last look, for a change that came during the final sleep.
  return condition();
}

bool TmuxTerminal::WaitForText(int row, const std::string& text) {
  return WaitFor([&] { return Row(row).find(text) != std::string::npos; });
}

}  // namespace testsupport
