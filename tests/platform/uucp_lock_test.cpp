/*
 * Checks when a lock file counts as somebody else's hold on a serial line. The cases write
 * LCK..ttyS1 in a temporary directory and ask ForeignLineLock about the link "modem", which leads
 * to ttyS1. A result names a live foreign holder; no result means the line is free to the caller.
 * The pids come from real processes, since whether the holder lives and how it is related both
 * count.
 */
#include "platform/uucp_lock.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "support/live_process.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

using testsupport::EndedPid;
using testsupport::LiveProcess;

// The pid is right-aligned in ten columns, so 1234 becomes six blanks, the digits and a line feed.
std::string TextLock(int pid) {
  char text[16];
  std::snprintf(text, sizeof text, "%10d\n", pid);
  return text;
}

// The four bytes of the pid in the machine's own order.
std::string BinaryLock(std::int32_t pid) { return std::string(reinterpret_cast<const char*>(&pid), sizeof pid); }

class UucpLockTest : public ::testing::Test {
 protected:
  UucpLockTest() {
    std::filesystem::create_directory(dir.File("dev"));
    std::filesystem::create_directory(dir.File("lock"));
    dir.Write("dev/ttyS1", "");
    // The board names the line through a link; the lock carries the device's own name.
    std::filesystem::create_symlink(dir.File("dev/ttyS1"), dir.File("modem"));
  }
  // Both paths lie in the temporary directory, so locks on the machine itself play no part.
  std::optional<LineLock> LockOn(const std::string& device) const {
    return ForeignLineLock(dir.File(device), dir.File("lock"));
  }

  testsupport::TempDir dir;
};

TEST_F(UucpLockTest, ALiveForeignHolderIsNamedWhateverTheLockFormat) {
  LiveProcess other;
  // Padded text, binary, and bare digits without a line feed.
  for (const std::string& content : {TextLock(other.Pid()), BinaryLock(other.Pid()), std::to_string(other.Pid())}) {
    dir.Write("lock/LCK..ttyS1", content);
    const std::optional<LineLock> lock = LockOn("modem");
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->pid, other.Pid());
    EXPECT_EQ(lock->file, dir.File("lock/LCK..ttyS1"));
  }
}

TEST_F(UucpLockTest, ABinaryLockWhoseFirstByteIsADigitIsStillBinary) {
  // The first byte of a binary lock is the pid's lowest; for about one pid in 25 it is a digit.
  std::optional<LiveProcess> other;
  // Starts processes until the low byte of a pid is an ASCII digit, 0x30 to 0x39: pid 4660 is
  // 0x1234, and 0x34 is '4'.
  do other.emplace();
  while (!std::isdigit(other->Pid() & 0xFF));
  dir.Write("lock/LCK..ttyS1", BinaryLock(other->Pid()));
  const std::optional<LineLock> lock = LockOn("modem");
  ASSERT_TRUE(lock);
  EXPECT_EQ(lock->pid, other->Pid());
}

TEST_F(UucpLockTest, FreeStaleOwnAndAncestorsLocksLeaveTheLineFree) {
  struct Case {
    const char* what;
    std::string content;  // empty: no lock file
  };
  const Case cases[] = {
      {"no lock", ""},
      {"stale", TextLock(EndedPid())},
      {"the door's own", TextLock(::getpid())},
      {"its parent's (mgetty's)", TextLock(::getppid())},
      {"unreadable", "pid of nobody\n"},
      {"no pid", TextLock(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removed each time so that no case sees the lock of the one before.
    std::filesystem::remove(dir.File("lock/LCK..ttyS1"));
    if (!c.content.empty()) dir.Write("lock/LCK..ttyS1", c.content);
    EXPECT_FALSE(LockOn("modem"));
  }
}

TEST_F(UucpLockTest, AnAncestorFurtherUpIsAcceptedToo) {
  // The lock holder starts a child, which starts the process that looks at the lock.
  dir.Write("lock/LCK..ttyS1", TextLock(::getpid()));
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    // The second fork makes the lock's pid the grandparent of the process that looks, one step
    // beyond the parent case above.
    const pid_t grandchild = ::fork();
    if (grandchild == 0) {
      // 'F' stands for foreign and 'A' for accepted. The verdict goes through the pipe because the
      // test can wait only for its own child, not for the grandchild.
      const char verdict = ForeignLineLock(dir.File("modem"), dir.File("lock")) ? 'F' : 'A';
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
