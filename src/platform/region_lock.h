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

}  // namespace platform
