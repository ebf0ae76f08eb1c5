#include "platform/uucp_lock.h"

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "support/live_process.h"
#include "support/pseudo_terminal.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

using testsupport::EndedPid;
using testsupport::LiveProcess;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The pid is right-aligned in ten columns, so 1234 becomes six blanks, the digits and a line feed.
std::string TextLock(int pid) {
  char text[16];
  std::snprintf(text, sizeof text, "%10d\n", pid);
  return text;
}

// The four bytes of the pid in the machine's own order.
std::string BinaryLock(std::int32_t pid) { return std::string(reinterpret_cast<const char*>(&pid), sizeof pid); }

// minicom writes its name and its user after the pid.
std::string ProgramLock(int pid) { return TextLock(pid).substr(0, 10) + " minicom root\n"; }

long MaxResidentKiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The line is a real pseudo-terminal (/dev/pts/N), which the board names through two links:
// modem -> serial/line -> /dev/pts/N.
class UucpLockTest : public ::testing::Test {
 protected:
  UucpLockTest() : device(line.Name()), number(std::filesystem::path(device).filename().string()) {
    std::filesystem::create_directory(dir.File("lock"));
    std::filesystem::create_directory(dir.File("serial"));
    std::filesystem::create_symlink(device, dir.File("serial/line"));
    std::filesystem::create_symlink("serial/line", dir.File("modem"));
  }
  LineLockCheck CheckModem() const { return CheckLineLocks(dir.File("modem"), dir.File("lock")); }
  void ClearLocks() const {
    std::filesystem::remove_all(dir.File("lock"));
    std::filesystem::create_directory(dir.File("lock"));
  }

  testsupport::PseudoTerminal line;
  const std::string device;
  const std::string number;  // N of /dev/pts/N
  testsupport::TempDir dir;
};

TEST_F(UucpLockTest, TheLineGoesByItsGivenNameEachLinkItsDeviceAndTheUnderscoredForm) {
  EXPECT_THAT(LockFileNames(dir.File("modem")),
              ElementsAre("LCK..modem", "LCK..line", "LCK.." + number, "LCK..pts_" + number));
  EXPECT_THAT(LockFileNames("/dev/ttyS1"), ElementsAre("LCK..ttyS1"));
  EXPECT_THAT(LockFileNames("/dev/serial/by-id/usb-modem"),
              ElementsAre("LCK..usb-modem", "LCK..serial_by-id_usb-modem"));
}

TEST_F(UucpLockTest, ALockUnderAnyNameOfTheLineStopsWhenItsHolderIsAliveAndForeign) {
  LiveProcess other;
  struct Content {
    const char* what;
    std::string bytes;
    bool holds;
  };
  const Content contents[] = {
      {"text pid", TextLock(other.Pid()), true},
      {"bare text pid", std::to_string(other.Pid()), true},
      {"text pid and program", ProgramLock(other.Pid()), true},
      {"binary pid", BinaryLock(other.Pid()), true},
      {"stale text pid", TextLock(EndedPid()), false},
      {"stale binary pid", BinaryLock(EndedPid()), false},
      {"the door's own", TextLock(::getpid()), false},
      {"its parent's (mgetty's)", BinaryLock(::getppid()), false},
  };
  const std::string names[] = {"LCK..modem", "LCK..line", "LCK.." + number, "LCK..pts_" + number};
  for (const std::string& name : names) {
    for (const Content& content : contents) {
      SCOPED_TRACE(name + ", " + content.what);
      ClearLocks();
      dir.Write("lock/" + name, content.bytes);
      const LineLockCheck check = CheckModem();
      ASSERT_EQ(check.foreign.has_value(), content.holds);
      EXPECT_TRUE(check.passedOver.empty());
      if (!content.holds) continue;
      EXPECT_EQ(check.foreign->pid, other.Pid());
      EXPECT_EQ(check.foreign->file, dir.File("lock/" + name));
    }
  }
}

TEST_F(UucpLockTest, AStaleLockUnderOneNameHidesNoLiveOneUnderAnother) {
  LiveProcess other;
  dir.Write("lock/LCK..modem", TextLock(EndedPid()));
  dir.Write("lock/LCK..pts_" + number, TextLock(other.Pid()));
  const LineLockCheck check = CheckModem();
  ASSERT_TRUE(check.foreign);
  EXPECT_EQ(check.foreign->file, dir.File("lock/LCK..pts_" + number));
}

TEST_F(UucpLockTest, ABinaryLockWhoseFirstByteIsADigitIsStillBinary) {
  // The first byte of a binary lock is the pid's lowest; for about one pid in 25 it is a digit.
  std::optional<LiveProcess> other;
  do other.emplace();
  while (!std::isdigit(other->Pid() & 0xFF));
  dir.Write("lock/LCK.." + number, BinaryLock(other->Pid()));
  const LineLockCheck check = CheckModem();
  ASSERT_TRUE(check.foreign);
  EXPECT_EQ(check.foreign->pid, other->Pid());
}

TEST_F(UucpLockTest, WhatIsNoLockIsPassedOverWithoutBeingOpenedOrReadWhole) {
  LiveProcess other;
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    const char* why;
  };
  const std::string liveDigits = std::to_string(other.Pid());
  const Case cases[] = {
      {"a FIFO", [](const std::string& f) { ::mkfifo(f.c_str(), 0600); }, "a FIFO"},
      {"a link to /dev/zero", [](const std::string& f) { std::filesystem::create_symlink("/dev/zero", f); }, "a device"},
      {"a directory", [](const std::string& f) { std::filesystem::create_directory(f); }, "a directory"},
      {"a link loop",
       [](const std::string& f) {
         std::filesystem::create_symlink(f + ".b", f);
         std::filesystem::create_symlink(f, f + ".b");
       },
       "not reachable"},
      {"a 64 GiB sparse file",
       [](const std::string& f) {
         std::ofstream(f).close();
         std::filesystem::resize_file(f, std::uintmax_t{64} << 30);
       },
       "no process id in it"},
      {"100,000 digits", [](const std::string& f) { std::ofstream(f) << std::string(100'000, '7'); },
       "no process id in it"},
      {"a live pid and then a megabyte",
       [&](const std::string& f) { std::ofstream(f) << TextLock(other.Pid()) << std::string(1 << 20, ' '); },
       "no process id in it"},
      {"words", [](const std::string& f) { std::ofstream(f) << "pid of nobody\n"; }, "no process id in it"},
      {"pid 0", [](const std::string& f) { std::ofstream(f) << TextLock(0); }, "no process id in it"},
      {"digits glued to words", [&](const std::string& f) { std::ofstream(f) << liveDigits + "minicom\n"; },
       "no process id in it"},
  };
  const long residentBefore = MaxResidentKiB();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearLocks();
    const std::string file = dir.File("lock/LCK.." + number);
    c.make(file);
    const LineLockCheck check = CheckModem();
    EXPECT_FALSE(check.foreign);
    EXPECT_THAT(check.passedOver, ElementsAre("Lock file " + file + " passed over: " + c.why));
  }
  EXPECT_LT(MaxResidentKiB() - residentBefore, 64 * 1024);
}

// A regular lock file that cannot be read belongs to someone the door cannot tell: it holds the
// line. As root every file can be read, so the look is made by a child without privileges.
TEST_F(UucpLockTest, ALockFileThatCannotBeReadHoldsTheLine) {
  const std::string file = dir.File("lock/LCK.." + number);
  dir.Write("lock/LCK.." + number, TextLock(EndedPid()));
  ::chmod(file.c_str(), 0600);
  std::filesystem::permissions(dir.Path(), std::filesystem::perms::all);
  std::filesystem::permissions(dir.File("lock"), std::filesystem::perms::all);
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(2);
    ::prctl(PR_SET_DUMPABLE, 1);  // its /proc/self stays its own, as for a door started as that user
    if (::geteuid() != 0) ::chmod(file.c_str(), 0);  // the same for a user who owns the file
    const LineLockCheck check = CheckModem();
    const int error = check.foreign && check.foreign->pid == 0 && check.foreign->file == file ? check.foreign->readError : 0;
    [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &error, sizeof error);
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  int error = -1;
  ASSERT_EQ(::read(pipeFds[0], &error, sizeof error), static_cast<ssize_t>(sizeof error));
  ::close(pipeFds[0]);
  ::waitpid(child, nullptr, 0);
  EXPECT_EQ(error, EACCES);
}

TEST_F(UucpLockTest, AnAncestorFurtherUpIsAcceptedToo) {
  // The lock holder starts a child, which starts the process that looks at the lock.
  dir.Write("lock/LCK..modem", TextLock(::getpid()));
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    const pid_t grandchild = ::fork();
    if (grandchild == 0) {
      const char verdict = CheckModem().foreign ? 'F' : 'A';
      [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &verdict, 1);
      ::_exit(0);
    }
    ::waitpid(grandchild, nullptr, 0);
    ::_exit(0);
  }
  char verdict = 0;
  ASSERT_EQ(::read(pipeFds[0], &verdict, 1), 1);
  ::waitpid(child, nullptr, 0);
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
  EXPECT_EQ(verdict, 'A');
}

}  // namespace
}  // namespace platform
