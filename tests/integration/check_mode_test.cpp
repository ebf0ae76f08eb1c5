// telver --check on the sample board as shipped and on set-ups broken one fault at a time: the
// line that names the fault, the exit code, and the board left exactly as it was.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "call_rig.h"
#include "support/pseudo_terminal.h"

namespace testsupport {
namespace {

// Sets up a sample board through CallRig, runs the door once with --check or --check-modem, and
// judges the report it leaves in the board's "screen" file. Faults go in before the first
// Snapshot, the run follows, and a second Snapshot must equal the first, so the tests that compare
// them notice a file the check added, removed or touched. HasLine finds the report's lines by
// verdict and text. In these cases a warning goes with exit code 1 and an error with 2. Two later
// tests also play the modem's line on a pseudo terminal and look at its settings or its holder.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every entry below root with its bytes, mode and change times, but for the check's own output.
struct Entry {
  std::string bytes;
  mode_t mode;
  struct timespec modified;
  struct timespec changed;
  // Seconds and nanoseconds both count, so a rewrite within the same second still shows. The
  // change time shows even a rewrite whose modification time was put back.
  bool operator==(const Entry& other) const {
    return bytes == other.bytes && mode == other.mode && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec &&
           changed.tv_nsec == other.changed.tv_nsec;
  }
};
std::map<std::string, Entry> Snapshot(const std::string& root) {
  std::map<std::string, Entry> entries;
  for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
    const std::string path = item.path().string();
    if (item.path().filename() == "screen") continue;
    struct stat st {};
    ::lstat(path.c_str(), &st);
    // lstat describes a symbolic link itself, and bytes are read from regular files only: opening
    // a FIFO, such as one case below makes, would wait for a writer.
    entries[path] = {S_ISREG(st.st_mode) ? ReadAll(path) : std::string(), st.st_mode, st.st_mtim, st.st_ctim};
  }
  return entries;
}

// A process of the test's, alive until the test is done: the holder of a line's lock.
class LiveHolder {
 public:
  // The child sleeps in pause() and leaves by _exit if it ever wakes, so it never returns into the
  // test program's code or runs its exit handlers.
  LiveHolder() : pid_(::fork()) {
    if (pid_ == 0) {
      ::pause();
      ::_exit(0);
    }
  }
  ~LiveHolder() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_;
};

struct CheckRun {
  int exitCode;
  std::string report;
};

class CheckMode : public ::testing::Test {
 protected:
  CheckMode() {
    console.Resize(25, 80);
    rig.AddDoorEnvironment("ZQ_CONSOLE=" + console.Name());
    rig.AddDoorEnvironment("ZQ_CONSOLE_TERM=xterm");
    DoorStart start;
    start.args = {"--check"};
    rig.StartDoorWith(start);
  }
  // The set-up must be finished before this call, since the first snapshot is taken here. A
  // difference is a non-fatal failure, so the caller still gets the exit code and report to judge.
  CheckRun Check() {
    const auto before = Snapshot(rig.BoardDir());
    const int code = rig.RunWithoutCall();
    EXPECT_TRUE(Snapshot(rig.BoardDir()) == before) << "the check changed a file of the board";
    return {code, ReadAll(rig.BoardDir() + "screen")};
  }
  // The report's line of that verdict that begins with `text` after the verdict word.
  static bool HasLine(const std::string& report, const std::string& verdict, const std::string& text) {
    // The verdict must begin the line, but the text may stand anywhere in it, so a fragment such
    // as "in use by process" is enough. An empty verdict matches every line.
    for (std::size_t at = 0; at < report.size();) {
      const std::size_t end = report.find('\n', at);
      const std::string line = report.substr(at, end - at);
      if (line.starts_with(verdict) && line.find(text) != std::string::npos) return true;
      // A last line without a newline ends the search here; npos + 1 would be 0 and start the loop
      // over for ever.
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return false;
  }

  PseudoTerminal console;
  CallRig rig;
};

TEST_F(CheckMode, TheSampleBoardAsShippedIsInOrder) {
  const CheckRun run = Check();
  EXPECT_EQ(run.exitCode, 0) << run.report;
  for (const char* item : {"program directory: ", "TELVER.CFG: read, every number within its range",
                           "board type: RemoteAccess 2.00", "caller: \"Jane Caller\", security level 10",
                           "EXITINFO.BBS: the security level", "USERS.BBS: 3 users in the RemoteAccess 2.00 layout",
                           "message base: 0 messages", "line: ", "line lock: none", "console: "})
    EXPECT_TRUE(HasLine(run.report, "ok", item)) << item << "\n" << run.report;
  EXPECT_THAT(run.report, ::testing::Not(::testing::HasSubstr("warning")));
  EXPECT_FALSE(std::filesystem::exists(rig.DoorDir() + "ZUZ01.LOG"));
}

TEST_F(CheckMode, EachBrokenSetUpIsNamedWithItsVerdict) {
  struct Case {
    const char* what;
    std::function<void(CallRig&, PseudoTerminal&, std::vector<std::string>&)> breakIt;
    int exitCode;
    const char* verdict;
    const char* line;
  };
  // Outlives the loop, so the process number written into the lock file belongs to a running
  // process during that case.
  const LiveHolder holder;
  const Case cases[] = {
      {"no RA", [](CallRig& rig, PseudoTerminal&, std::vector<std::string>&) { rig.AddDoorEnvironment("RA="); }, 1,
       "warning", "feature off: RA is not set: no USERS.BBS duplicate check"},
      {"a value out of range",
       [](CallRig& rig, PseudoTerminal&, std::vector<std::string>&) {
         rig.EditConfig([](config::CallbackConfig& cfg) { cfg.MessageBoard = 250; });
       },
       1, "warning", "TELVER.CFG MessageBoard: 250 is outside 0..200"},
      {"a missing text file",
       [](CallRig& rig, PseudoTerminal&, std::vector<std::string>&) {
         std::ofstream(rig.DoorDir() + "UINFO.ANS") << "\x1b[1mWelcome\r\n";
       },
       1, "warning", "UINFO: UINFO.ANS only"},
      {"a short DOOR.SYS",
       [](CallRig& rig, PseudoTerminal&, std::vector<std::string>& args) {
         // Both other drop files go, and /DOORSYS is added, so that DOOR.SYS is the one judged. It
         // has 12 lines, COM1: to 555, where 25 are needed.
         rig.RemoveNodeFile("EXITINFO.BBS");
         rig.RemoveNodeFile("DORINFO1.DEF");
         rig.WriteNodeFile("DOOR.SYS", "COM1:\r\n2400\r\n8\r\n1\r\n19200\r\nY\r\nN\r\nY\r\nY\r\nJANE CALLER\r\nTOWN\r\n555\r\n");
         args.push_back("/DOORSYS");
       },
       2, "error", "DOOR.SYS: DOOR.SYS has 12 lines, the door needs 25"},
      {"a line that is not a terminal",
       [](CallRig& rig, PseudoTerminal&, std::vector<std::string>&) { rig.AddDoorEnvironment("ZQ_COM1=-"); }, 2,
       "error", "line: standard input is not a terminal"},
      {"a device that is not a terminal",
       [](CallRig& rig, PseudoTerminal&, std::vector<std::string>&) { rig.AddDoorEnvironment("ZQ_COM1=/dev/null"); },
       2, "error", "line: /dev/null: a device that is not a terminal"},
      {"a line locked by another live process",
       [&holder](CallRig& rig, PseudoTerminal& line, std::vector<std::string>&) {
         rig.AddDoorEnvironment("ZQ_COM1=" + line.Name());
         std::filesystem::create_directories(rig.BoardDir() + "lock");
         // The lock is named after the last part of the device's path, so a line /dev/pts/7 gives
         // LCK..7, and its content is the holder's process number as text.
         std::ofstream(rig.BoardDir() + "lock/LCK.." + std::filesystem::path(line.Name()).filename().string())
             << std::to_string(holder.Pid()) << "\n";
       },
       2, "error", "in use by process"},
      {"an unknown TERM",
       [](CallRig& rig, PseudoTerminal&, std::vector<std::string>&) {
         rig.AddDoorEnvironment("ZQ_CONSOLE_TERM=no-such-terminal");
       },
       1, "warning", "no-such-terminal"},
      {"DORINFO1.DEF a FIFO, which an open would wait on",
       [](CallRig& rig, PseudoTerminal&, std::vector<std::string>&) {
         rig.RemoveNodeFile("DORINFO1.DEF");
         ASSERT_EQ(::mkfifo((rig.NodeDir() + "DORINFO1.DEF").c_str(), 0644), 0);
       },
       2, "error", "dorinfo1.def: a FIFO: the door ends with exit code 4"},
      {"a damaged message base",
       [](CallRig& rig, PseudoTerminal&, std::vector<std::string>&) {
         std::ofstream(rig.BoardDir() + "ra/MSGIDX.BBS", std::ios::binary | std::ios::app) << std::string(3, '\1');
       },
       1, "warning", "message base: damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A rig per case, hiding the fixture's, keeps one fault from reaching the next case; the
    // console is still the fixture's.
    CallRig rig;
    PseudoTerminal line;
    rig.AddDoorEnvironment("ZQ_CONSOLE=" + console.Name());
    rig.AddDoorEnvironment("ZQ_CONSOLE_TERM=xterm");
    DoorStart start;
    start.args = {"--check"};
    // Runs before StartDoorWith, because a case may add arguments, and before the snapshot, so
    // that the fault itself is part of the state that must not change.
    c.breakIt(rig, line, start.args);
    rig.StartDoorWith(start);
    const auto before = Snapshot(rig.BoardDir());
    const int code = rig.RunWithoutCall();
    const std::string report = ReadAll(rig.BoardDir() + "screen");
    EXPECT_EQ(code, c.exitCode) << report;
    EXPECT_TRUE(HasLine(report, c.verdict, c.line)) << report;
    EXPECT_TRUE(Snapshot(rig.BoardDir()) == before) << "the check changed a file of the board";
  }
}

// The settings of a line as a check must leave them: every flag and both speeds.
bool SameSettings(const termios& a, const termios& b) {
  // Compared field by field, since termios has no operator==; the control characters in c_cc are
  // not part of it.
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         ::cfgetispeed(&a) == ::cfgetispeed(&b) && ::cfgetospeed(&a) == ::cfgetospeed(&b);
}

// A line no one else holds is opened to read its settings and, with --check-modem, to ask the
// modem; HUPCL, set here as a board may leave it, is as found afterwards, and so is every other
// setting.
TEST_F(CheckMode, AFreeLineIsReadAndTheModemAskedWithEverySettingLeftAsFound) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root sees every process's descriptors, which opening the line needs";
  struct Case {
    const char* what;
    const char* answer;  // the modem's answer to AT; none: it stays silent
    int exitCode;
    const char* verdict;
    const char* line;
  };
  const Case cases[] = {
      {"the modem answers", "\r\nOK\r\n", 0, "ok", "modem: AT answered OK"},
      {"the modem is silent", nullptr, 2, "error", "modem: no OK to AT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CallRig rig;
    PseudoTerminal line;
    termios found = line.Settings();
    found.c_cflag |= HUPCL;
    // Raw mode clears ECHO and ICANON, so a check that left the line raw would be caught.
    found.c_lflag |= ECHO | ICANON;
    line.Apply(found);
    // Read back, because a terminal may take only part of a request: the later comparison is with
    // what the line really holds.
    found = line.Settings();
    rig.AddDoorEnvironment("ZQ_CONSOLE=" + console.Name());
    rig.AddDoorEnvironment("ZQ_CONSOLE_TERM=xterm");
    DoorStart start;
    start.args = {"--check-modem"};
    rig.StartDoorWith(start);
    std::string heard;
    // heard lives outside the callback because AT and its carriage return may arrive in separate
    // reads. Clearing it after the answer keeps one command from being answered twice; for the
    // silent modem it only collects.
    const int code = rig.RunWithoutCall({}, &line, [&heard, &c](PseudoTerminal& modem) {
      heard += modem.Received(0);
      if (c.answer != nullptr && heard.find("AT\r") != std::string::npos) {
        modem.Send(c.answer);
        heard.clear();
      }
    });
    const std::string report = ReadAll(rig.BoardDir() + "screen");
    EXPECT_EQ(code, c.exitCode) << report;
    EXPECT_TRUE(HasLine(report, "ok", "line: " + line.Name() + ", a terminal: ")) << report;
    EXPECT_TRUE(HasLine(report, c.verdict, c.line)) << report;
    EXPECT_TRUE(SameSettings(line.Settings(), found)) << "the check left the line's settings changed";
  }
}

// A line that another process holds open (a getty waiting on it, the board) is not opened: the
// report names the holder.
TEST_F(CheckMode, ALineAnotherProcessHoldsIsNotOpened) {
  CallRig rig;
  PseudoTerminal line;
  // O_NOCTTY keeps the line from becoming the test's controlling terminal. The test itself is the
  // other process here, so the report must give its own getpid().
  const int held = ::open(line.Name().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(held, 0);
  rig.AddDoorEnvironment("ZQ_CONSOLE=" + console.Name());
  rig.AddDoorEnvironment("ZQ_CONSOLE_TERM=xterm");
  DoorStart start;
  start.args = {"--check-modem"};
  rig.StartDoorWith(start);
  const int code = rig.RunWithoutCall({}, &line);
  const std::string report = ReadAll(rig.BoardDir() + "screen");
  ::close(held);
  EXPECT_EQ(code, 0) << report;
  EXPECT_TRUE(HasLine(report, "ok", "line: " + line.Name() + ", a terminal held open by process " +
                                        std::to_string(::getpid())))
      << report;
  // With the empty verdict, no line at all may contain "modem: ", although --check-modem was
  // given: a held line is not asked.
  EXPECT_FALSE(HasLine(report, "", "modem: ")) << report;
}

// The program directory the door may not write in: below a regular file, which no one can write
// in, root included; and, for another user, a directory without write permission.
TEST_F(CheckMode, AnUnwritableProgramDirectoryIsAnError) {
  const bool root = ::geteuid() == 0;
  // Root passes permission checks, but a path through the regular file TELVER.CFG fails with
  // ENOTDIR for every user.
  if (root) rig.AddDoorEnvironment("ZQ_DOORDIR=" + rig.DoorDir() + "TELVER.CFG/door");
  else std::filesystem::permissions(rig.DoorDir(), std::filesystem::perms::owner_write,
                                    std::filesystem::perm_options::remove);
  const CheckRun run = Check();
  // Put back before the expectations but only after Check has taken both snapshots, so that the
  // restored mode cannot be seen as a change and the directory's files can be deleted again.
  if (!root)
    std::filesystem::permissions(rig.DoorDir(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  EXPECT_EQ(run.exitCode, 2) << run.report;
  EXPECT_TRUE(HasLine(run.report, "error", "program directory: TELVER cannot write in its program directory"))
      << run.report;
}

}  // namespace
}  // namespace testsupport
