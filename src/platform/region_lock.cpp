/*
 * Takes and releases byte-range locks through one fcntl call, the two differing only in the lock
 * type, and returns failures as DOS error numbers.
 */
#include "platform/region_lock.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/run_error.h"

namespace platform {
namespace {

int SetLock(int fd, short type, std::int64_t offset, std::int64_t length) {
  struct flock lock{};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset);
  lock.l_len = static_cast<off_t>(length);
  lock.l_pid = 0;  // required for open-file-description locks
  int rc;
  do rc = ::fcntl(fd, F_OFD_SETLK, &lock);
  while (rc < 0 && errno == EINTR);
  if (rc == 0) return 0;
  // Tested before the general mapping, which would turn EACCES into 5 and EAGAIN into 100 instead
  // of 33.
  if (errno == EAGAIN || errno == EACCES) return kLockViolation;
  return DosErrorFromErrno(errno, false);
}

}  // namespace

int LockRegion(int fd, std::int64_t offset, std::int64_t length) { return SetLock(fd, F_WRLCK, offset, length); }

int UnlockRegion(int fd, std::int64_t offset, std::int64_t length) { return SetLock(fd, F_UNLCK, offset, length); }

}  // namespace platform
