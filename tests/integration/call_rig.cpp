/*
 * Runs the door program against a simulated phone call and gathers what both sides saw. A rig
 * works on its own copy of the sample board, so the edits to configuration and caller record have
 * to come before the run that is to see them. Run and RunOnTerminal first start the modem pair,
 * learn its two pseudo-terminals from a file, and then put the door on one and a caller on the
 * other; RunWithoutCall needs just a line. The environment, arguments and terminal of the door
 * follow from start_, and results come back through files in the rig's root. A door that outlasts
 * its patience is reported as exit -1.
 */
#include "call_rig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <thread>

#include "child_program.h"
#include "config/config_file.h"
#include "platform/files.h"
#include "support/long_folder.h"
#include "modemsim/terminal_line.h"
#include "support/pseudo_terminal.h"
#include "support/tmux_terminal.h"

namespace testsupport {
namespace {

using namespace std::chrono_literals;

constexpr auto kDoorPatience = 60s;
constexpr auto kCallerPatience = 15s;
constexpr auto kModemPatience = 5s;
constexpr std::size_t kLogStampLength = 33;  // "> 16-Mar 14:05:09 TELVER Node 01 "

// A file that cannot be opened reads as an empty string, which lets the polling code ask for files
// that another process has yet to create.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The value of NAME=value in the lines of the modem pair's pty file.
std::string PtyValue(const std::string& lines, const std::string& name) {
  // In "BBS_PTY=/dev/pts/4\n" the name is found at 0, the value starts at 8 and the newline stands
  // at 18, so ten characters, "/dev/pts/4", come back. A name that is absent gives "".
  const std::size_t at = lines.find(name + "=");
  if (at == std::string::npos) return "";
  const std::size_t start = at + name.size() + 1;
  return lines.substr(start, lines.find('\n', start) - start);
}

// Waits for the modem pair to name both of its pseudo-terminals.
bool AwaitPtys(const std::string& file, std::string& bbs, std::string& caller) {
  for (auto deadline = std::chrono::steady_clock::now() + kModemPatience; std::chrono::steady_clock::now() < deadline;) {
    const std::string lines = ReadAll(file);
    bbs = PtyValue(lines, "BBS_PTY");
    caller = PtyValue(lines, "CALLER_PTY");
    if (!bbs.empty() && !caller.empty()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

}  // namespace

// The initializers of door_ and node_ read board_, and that of board_ reads root_, so the class
// has to declare them in the order root_, board_, then the other two. A length of 0 puts the board
// straight into the root. The paths are joined by plain concatenation and therefore must end in a
// slash.
CallRig::CallRig(std::size_t boardFolderLength)
    : board_(boardFolderLength == 0 ? root_.Path() : MakeFolderOfLength(root_.Path(), boardFolderLength)),
      door_(board_ + "door/"),
      node_(board_ + "node1/") {
  std::filesystem::copy(SOURCE_ROOT "/demo/sample-bbs", board_, std::filesystem::copy_options::recursive);
  // The link makes the built binary start from the copied door directory, where DoorArgs names it,
  // without copying it.
  std::filesystem::create_symlink(TELVER_BINARY, door_ + "telver");
}

void CallRig::EditConfig(const std::function<void(config::CallbackConfig&)>& change) {
  config::CallbackConfig cfg = config::ReadConfigFile(door_ + "TELVER.CFG");
  change(cfg);
  config::WriteConfigFile(door_ + "TELVER.CFG", cfg);
}

exitconv::ExitInfoRec CallRig::CallerRecord() const {
  const std::string bytes = ReadAll(node_ + "EXITINFO.BBS");
  return exitconv::ExitInfoRec::FromBytes(
      platform::ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// The whole record is read, changed and written back, so fields the change leaves alone keep their
// values from the node's file.
void CallRig::EditCaller(const std::function<void(exitconv::ExitInfoRec&)>& change) {
  exitconv::ExitInfoRec rec = CallerRecord();
  change(rec);
  WriteAll(node_ + "EXITINFO.BBS", std::string(rec.Bytes().begin(), rec.Bytes().end()));
}

std::string CallRig::NodeFile(const std::string& name) const { return ReadAll(node_ + name); }
void CallRig::WriteNodeFile(const std::string& name, const std::string& bytes) { WriteAll(node_ + name, bytes); }
void CallRig::RemoveNodeFile(const std::string& name) { std::filesystem::remove(node_ + name); }

std::vector<std::string> CallRig::DoorEnvironment(const std::string& linePty, const std::string& consolePty) const {
  // The board starts the door in the node directory, with drive C: at the board's root.
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "RA=C:\\RA", "ZQ_DRIVE_C=" + board_,
                                  "ZQ_LOCK_DIR=" + root_.File("lock")};
  // A line given by path is named in ZQ_COM1, and "-" stands for standard input and output. For
  // kDescriptor nothing is set here; DoorOptions hands the line over as descriptor 3 instead.
  switch (start_.line) {
    case DoorStart::Line::kDevice:
    case DoorStart::Line::kStandardIoByPath: env.push_back("ZQ_COM1=" + linePty); break;
    case DoorStart::Line::kStandardIo: env.push_back("ZQ_COM1=-"); break;
    case DoorStart::Line::kDescriptor: break;
  }
  if (!consolePty.empty()) {
    // As under a getty: TERM is the caller's type, and the console's own is named beside it.
    env.push_back("ZQ_CONSOLE=" + consolePty);
    env.push_back("TERM=vt100");
    env.push_back("ZQ_CONSOLE_TERM=xterm");
  }
  // The test's own settings take the place of the board's of the same name.
  for (const std::string& setting : doorEnvironment_) {
    // The '=' stays in the compared prefix, so a setting "RA=D:\\X" removes "RA=C:\\RA" but no
    // longer name that merely begins with RA. Settings need that '=': without it the prefix is
    // empty and matches every entry. Of two settings with the same name the later one wins.
    const std::string name = setting.substr(0, setting.find('=') + 1);
    std::erase_if(env, [&name](const std::string& other) { return other.starts_with(name); });
    env.push_back(setting);
  }
  return env;
}

namespace {

ChildProgram::Options DoorOptions(const DoorStart& start, const std::string& dir, std::vector<std::string> env,
                                  const std::string& linePty, const std::string& screenFile) {
  ChildProgram::Options options{dir, std::move(env), screenFile};
  // With kDevice the door gets the line by its name in ZQ_COM1 alone; the other kinds have it
  // attached as the child's terminal.
  if (start.line != DoorStart::Line::kDevice) options.terminal = linePty;
  if (start.line == DoorStart::Line::kDescriptor) options.terminalFd = 3;
  return options;
}

std::vector<std::string> DoorArgs(const std::string& door, const DoorStart& start) {
  std::vector<std::string> args = {door + "telver", "/N1"};
  args.insert(args.end(), start.args.begin(), start.args.end());
  return args;
}

// The board's arguments with the line's name (pts/N) in place of "{line}".
std::vector<std::string> BoardArgs(const DoorStart& start, const std::string& linePty) {
  // The placeholder is replaced where it is a whole argument: "/dev/pts/5" becomes "pts/5", while
  // "{line}" inside a longer argument stays.
  std::vector<std::string> args = start.board;
  for (std::string& arg : args)
    if (arg == "{line}") arg = std::filesystem::path(linePty).lexically_relative("/dev").string();
  return args;
}

}  // namespace

// Returns the door's exit code, or -1 after 60 seconds. The 50 ms wait for the exit paces the
// loop, and serve is called after a wait that found the door still running, so a door that ends at
// once may never be served. A serve function takes over the reading of the line as well.
int CallRig::RunWithoutCall(const std::vector<std::pair<int, int>>& descriptors, PseudoTerminal* testsLine,
                            const std::function<void(PseudoTerminal&)>& serve) {
  std::optional<PseudoTerminal> ownLine;
  PseudoTerminal& line = testsLine != nullptr ? *testsLine : ownLine.emplace();
  ChildProgram::Options options =
      DoorOptions(start_, node_, DoorEnvironment(line.Name(), ""), line.Name(), root_.File("screen"));
  options.descriptors = descriptors;
  ChildProgram telver(DoorArgs(door_, start_), options);
  for (auto deadline = std::chrono::steady_clock::now() + kDoorPatience; std::chrono::steady_clock::now() < deadline;) {
    if (const auto code = telver.WaitForExit(50ms)) return *code;
    if (serve)
      serve(line);
    else
      line.Received(0);  // the door's output must not fill the line
  }
  return -1;
}

std::string CallRig::DoorFile(const std::string& name) const { return ReadAll(door_ + name); }
bool CallRig::DoorFileExists(const std::string& name) const { return std::filesystem::exists(door_ + name); }

// A log that does not exist yet gives an empty list, so Run can poll from the door's start. Lines
// shorter than the stamp are skipped, and one of exactly 33 characters gives an empty text.
std::vector<std::string> CallRig::ActivityLog() const {
  std::vector<std::string> texts;
  for (const std::string& line : platform::ReadTextLines(door_ + "ZUZ01.LOG").value_or(std::vector<std::string>{}))
    if (line.size() >= kLogStampLength) texts.push_back(line.substr(kLogStampLength));
  return texts;
}

// The child is placed in the caller's optional so that the modem pair outlives this function and
// lasts as long as the run. On failure the test is marked failed and the callers return without
// starting a door.
bool CallRig::StartModems(std::optional<ChildProgram>& modems, const std::vector<std::string>& modemOptions,
                          std::string& bbsPty, std::string& callerPty) {
  std::vector<std::string> modemArgs = {BUILD_ROOT "/tools/modemsim/modemsim", "--pty-file", root_.File("ptys"),
                                        "--transcript", root_.File("transcript"), "--echo-delay", "9ms", "--guard", "300ms",
                                        "--dial-delay", "200ms", "--ring-interval", "500ms", "--rings", "6",
                                        "--connect-delay", "300ms", "--linger", "300ms", "--time-limit", "90s"};
  modemArgs.insert(modemArgs.end(), modemOptions.begin(), modemOptions.end());
  modems.emplace(modemArgs, ChildProgram::Options{root_.Path(), {}, root_.File("modemsim.out")});
  if (!AwaitPtys(root_.File("ptys"), bbsPty, callerPty)) {
    ADD_FAILURE() << "the modem pair named no pseudo-terminals: " << ReadAll(root_.File("modemsim.out"));
    return false;
  }
  // The line's UUCP locks are looked for in a directory of the rig's own.
  std::filesystem::create_directory(root_.File("lock"));
  // For "/dev/pts/5" the lock is named "LCK..5" and holds the process number. It must be there
  // before the door starts, in the directory that ZQ_LOCK_DIR names; a linePid_ of 0 leaves the
  // line unlocked.
  if (linePid_ != 0)
    WriteAll(root_.File("lock/LCK..") + std::filesystem::path(bbsPty).filename().string(),
             std::to_string(linePid_) + "\n");
  return true;
}

// The door runs as one shell command inside tmux, so each word is quoted and the settings are
// passed through env. No console is named, as the tmux terminal is the screen under test. The
// modem pair is declared first and thus destroyed last, after the terminal and the caller's line.
int CallRig::RunOnTerminal(int cols, int rows,
                           const std::function<void(modemsim::TerminalLine&, TmuxTerminal&)>& play) {
  std::optional<ChildProgram> modems;
  std::string bbsPty;
  std::string callerPty;
  if (!StartModems(modems, {}, bbsPty, callerPty)) return -1;
  modemsim::TerminalLine caller(callerPty);
  std::string command = "cd " + ShellQuoted(node_) + " && env";
  for (const std::string& word : DoorEnvironment(bbsPty, "")) command += " " + ShellQuoted(word);
  for (const std::string& word : DoorArgs(door_, start_)) command += " " + ShellQuoted(word);
  TmuxTerminal term(board_, command, cols, rows);
  play(caller, term);
  return term.WaitFor([&] { return term.Ended(); }) ? term.ExitStatus() : -1;
}

CallResult CallRig::Run(const std::string& script, const std::vector<std::string>& modemOptions,
                        const SysopKeys& sysop) {
  CallResult result;
  WriteAll(root_.File("caller.script"), script);
  std::optional<ChildProgram> modems;
  std::string bbsPty;
  std::string callerPty;
  if (!StartModems(modems, modemOptions, bbsPty, callerPty)) return result;
  // The hook runs once the line exists and before the door does. The name it returns goes into the
  // door's environment, while the child's terminal remains the modem's own pseudo-terminal.
  const std::string lineName = beforeDoor_ ? beforeDoor_(bbsPty) : bbsPty;
  std::optional<PseudoTerminal> console;
  if (start_.consoleOnPty) {
    console.emplace();
    console->Resize(25, 80);
  }
  const bool byBoard = !start_.board.empty();
  ChildProgram::Options boardOptions{node_, {"PATH=/usr/sbin:/usr/bin:/sbin:/bin"}, root_.File("screen")};
  boardOptions.ownSession = true;
  ChildProgram telver(byBoard ? BoardArgs(start_, bbsPty) : DoorArgs(door_, start_),
                      byBoard ? boardOptions
                              : DoorOptions(start_, node_, DoorEnvironment(lineName, console ? console->Name() : ""),
                                            bbsPty, root_.File("screen")));
  ChildProgram caller({BUILD_ROOT "/tools/modemsim/modemcaller", "--output", root_.File("caller.out"), callerPty,
                       root_.File("caller.script")},
                      {root_.Path(), {}, root_.File("caller.err")});

  // With neither keys nor a signal to send this starts out true, which spares the loop from
  // reading the log.
  bool keysTyped = sysop.keys.empty() && sysop.signal == 0;
  std::optional<int> doorExit;
  std::string consoleBytes;
  for (auto deadline = std::chrono::steady_clock::now() + kDoorPatience;
       !doorExit && std::chrono::steady_clock::now() < deadline;) {
    doorExit = telver.WaitForExit(50ms);
    // The console is read on each pass, both to keep the door's output from filling it and to
    // collect it for localScreen.
    if (console) consoleBytes += console->Received(0);
    if (keysTyped) continue;
    for (const std::string& text : ActivityLog()) {
      // An empty whenLogged is found in any text, so the first log entry then triggers the input.
      // The signal goes before the keys, and both are sent once.
      if (text.find(sysop.whenLogged) == std::string::npos) continue;
      if (sysop.signal != 0) telver.Signal(sysop.signal);
      telver.Type(sysop.keys);
      keysTyped = true;
      break;
    }
  }
  result.doorExit = doorExit.value_or(-1);
  // The caller and then the modems get time to finish before their output files are read, since
  // those may still be growing when the door has ended.
  result.callerExit = caller.WaitForExit(kCallerPatience).value_or(-1);
  modems->WaitForExit(kModemPatience);
  result.callerSaw = ReadAll(root_.File("caller.out"));
  if (console) consoleBytes += console->Received(100);
  result.localScreen = console ? consoleBytes : ReadAll(root_.File("screen"));
  result.transcript = ReadAll(root_.File("transcript"));
  result.callerErrors = ReadAll(root_.File("caller.err"));
  return result;
}

// Removes sequences of digits and semicolons closed by a letter: "\x1b[1;33mHi\x1b[0m" becomes
// "Hi". One with another parameter character, such as "\x1b[?25h", stays in the text.
std::string WithoutAnsi(const std::string& text) {
  static const std::regex kSequence("\x1b\\[[0-9;]*[A-Za-z]");
  return std::regex_replace(text, kSequence, "");
}

// The menu steps are inserted as they are after the first key press, so they must end in a newline
// of their own; an empty menu adds no step.
std::string FirstCallSteps(const std::string& menu) {
  return "timeout 20\n"
         "expect Press any key to continue\nsend x\n" +
         menu +
         "expect Press any key to continue\nsend x\n"
         "expect Press any key to continue\nsend x\n"
         "expect (Y or N)\nsend Y\n"
         "expect Press any key to continue\nsend x\n"
         "expect (Y/n)\nsend Y\n"
         "expect Press any key to continue\nsend x\n";
}

// The given patience covers the wait for the hang-up and for the new connection; the script then
// goes back to 20 seconds for the prompt that follows.
std::string AnswerCallBackSteps(int hangUpPatienceSecs) {
  return "timeout " + std::to_string(hangUpPatienceSecs) +
         "\n"
         "expect NO CARRIER\n"
         "answer\n"
         "expect CONNECT\n"
         "timeout 20\n"
         "expect Press any key to continue\nsend x\n";
}

}  // namespace testsupport
