#pragma once
// Byte-range locks that other nodes' processes respect: open-file-description locks, which a close
// of another descriptor of the same file in this process does not drop (plain POSIX locks would).
// A region beyond the end of the file locks as well.
#include <cstdint>

namespace platform {

inline constexpr int kLockViolation = 33;  // the DOS error of a refused lock

// Takes a write lock on length bytes from offset without waiting: 0 when taken, otherwise the DOS
// error number (33 when another holder has the region).
int LockRegion(int fd, std::int64_t offset, std::int64_t length);
// Releases such a lock: 0, or the DOS error number.
int UnlockRegion(int fd, std::int64_t offset, std::int64_t length);

// A region lock held for one scope: tried without waiting when made, released by Unlock or at the
// latest when the guard ends, so neither an exception nor an early return leaves the region
// locked. The file must stay open while the guard holds the lock.
class RegionLock {
 public:
  RegionLock(int fd, std::int64_t offset, std::int64_t length)
      : fd_(fd), offset_(offset), length_(length), result_(LockRegion(fd, offset, length)), held_(result_ == 0) {}
  RegionLock(RegionLock&& other) noexcept
      : fd_(other.fd_), offset_(other.offset_), length_(other.length_), result_(other.result_), held_(other.held_) {
    other.held_ = false;
  }
  RegionLock(const RegionLock&) = delete;
  RegionLock& operator=(const RegionLock&) = delete;
  RegionLock& operator=(RegionLock&&) = delete;
  // A lock still held is released on the way out; a refusal then has no one to tell.
  ~RegionLock() { Unlock(); }

  // 0 when the lock was granted, else the DOS error number of the refusal.
  int Result() const { return result_; }
  bool Held() const { return held_; }
  // Releases the lock now: 0, or the DOS error number. Nothing happens once it is released or
  // when it was never granted.
  int Unlock() {
    if (!held_) return 0;
    held_ = false;
    return UnlockRegion(fd_, offset_, length_);
  }

 private:
  int fd_;
  std::int64_t offset_;
  std::int64_t length_;
  int result_;
  bool held_;
};

}  // namespace platform
