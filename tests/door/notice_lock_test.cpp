// A notice meets the message base locked by another node: it waits for the lock a while, and when
// the lock stays held it gives up with the refusal in the activity log.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "door/board_fixture.h"
#include "door/door_state.h"
#include "door/notices.h"
#include "door/shared_append.h"
#include "platform/region_lock.h"
#include "support/hudson_reader.h"

namespace door {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

constexpr std::int64_t kMsgBaseLockOffset = 407;

TEST_F(BoardTest, ANoticeGivesUpOnABaseLockedForLongerThanItsPatience) {
  OpenBoard();
  Door().Config = cfg;
  int ready[2];
  int release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    const int fd = ::open((systemDir + "MSGINFO.BBS").c_str(), O_RDWR);
    const char answer = fd >= 0 && platform::LockRegion(fd, kMsgBaseLockOffset, 1) == 0 ? 'L' : 'F';
    (void)!::write(ready[1], &answer, 1);
    char ignored;
    (void)!::read(release[0], &ignored, 1);
    ::_exit(0);
  }
  char answer = 0;
  ASSERT_EQ(::read(ready[0], &answer, 1), 1);
  ASSERT_EQ(answer, 'L');

  const std::int64_t before = clock.SteadyMs();
  PostNotice("WELCOME.MSG", "");
  EXPECT_GE(clock.SteadyMs() - before, kLockPatienceMs) << "the notice did not wait for the lock";
  EXPECT_THAT(LogTexts(), Contains(HasSubstr("Error 7 Posting Message To ")));

  (void)!::write(release[1], "x", 1);
  ::waitpid(holder, nullptr, 0);
  for (const int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
  EXPECT_TRUE(testsupport::ReadHudsonBase(systemDir).messages.empty());
}

}  // namespace
}  // namespace door
