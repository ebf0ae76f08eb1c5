#include "platform/region_lock.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <stdexcept>
#include <utility>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace platform {
namespace {

// A second process that opens the file, takes its own try at the region and reports the result
// as its exit status.
int LockResultInOtherProcess(const std::string& path, std::int64_t offset, std::int64_t length) {
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(path.c_str(), O_RDWR);
    ::_exit(fd < 0 ? 99 : LockRegion(fd, offset, length));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class RegionLockTest : public ::testing::Test {
 protected:
  RegionLockTest() {
    dir.Write("MSGINFO.BBS", std::string(406, '\0'));
    fd = ::open(path.c_str(), O_RDWR);
  }
  ~RegionLockTest() override { ::close(fd); }
  testsupport::TempDir dir;
  std::string path = dir.File("MSGINFO.BBS");
  int fd = -1;
};

TEST_F(RegionLockTest, AHeldRegionIsRefusedToAnotherProcessUntilReleased) {
  ASSERT_EQ(LockRegion(fd, 407, 1), 0);  // beyond the end of the 406-byte file
  EXPECT_EQ(LockResultInOtherProcess(path, 407, 1), kLockViolation);
  EXPECT_EQ(LockResultInOtherProcess(path, 406, 1), 0);  // the byte next to it is free
  ASSERT_EQ(UnlockRegion(fd, 407, 1), 0);
  EXPECT_EQ(LockResultInOtherProcess(path, 407, 1), 0);
}

TEST_F(RegionLockTest, ClosingAnotherDescriptorOfTheFileKeepsTheLock) {
  ASSERT_EQ(LockRegion(fd, 0, 10), 0);
  ::close(::open(path.c_str(), O_RDONLY));  // would drop a plain POSIX lock of this process
  EXPECT_EQ(LockResultInOtherProcess(path, 5, 1), kLockViolation);
}

TEST_F(RegionLockTest, TwoOpensInOneProcessExcludeEachOther) {
  const int other = ::open(path.c_str(), O_RDWR);
  ASSERT_EQ(LockRegion(fd, 407, 1), 0);
  EXPECT_EQ(LockRegion(other, 407, 1), kLockViolation);
  ::close(other);
}

TEST_F(RegionLockTest, AGuardHoldsItsRegionForItsScopeAndReleasesItOnEveryWayOut) {
  {
    const RegionLock lock(fd, 407, 1);
    ASSERT_TRUE(lock.Held());
    EXPECT_EQ(LockResultInOtherProcess(path, 407, 1), kLockViolation);
  }
  EXPECT_EQ(LockResultInOtherProcess(path, 407, 1), 0);

  EXPECT_THROW(
      {
        const RegionLock lock(fd, 407, 1);
        throw std::runtime_error("disk write error");
      },
      std::runtime_error);
  EXPECT_EQ(LockResultInOtherProcess(path, 407, 1), 0);

  std::optional<RegionLock> first(std::in_place, fd, 407, 1);
  RegionLock moved(std::move(*first));
  first.reset();  // the guard it was moved from ends without releasing it
  EXPECT_EQ(LockResultInOtherProcess(path, 407, 1), kLockViolation);
  EXPECT_EQ(moved.Unlock(), 0);
  EXPECT_EQ(LockResultInOtherProcess(path, 407, 1), 0);
}

TEST_F(RegionLockTest, ARefusedGuardLeavesTheHoldersLockAlone) {
  const int other = ::open(path.c_str(), O_RDWR);
  const RegionLock held(fd, 407, 1);
  {
    const RegionLock refused(other, 407, 1);
    EXPECT_EQ(refused.Result(), kLockViolation);
    EXPECT_FALSE(refused.Held());
  }
  EXPECT_EQ(LockResultInOtherProcess(path, 407, 1), kLockViolation);
  ::close(other);
}

}  // namespace
}  // namespace platform
