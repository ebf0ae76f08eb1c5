#pragma once
// The kit's lock layer over shared files: byte-range locks that other nodes respect.
#include <cstdint>

#include "platform/region_lock.h"

namespace doorkit {

// File sharing with region locks is always available on this system.
bool ShareInstalled();
// Kept for the start-up sequence; the kernel needs no sharing retry count.
void SetShareRetry(std::uint16_t pause, std::uint16_t retries);
// Tries to lock length bytes from offset of the open file fd; the lock's Result() is 0 when taken,
// else the DOS error code. The guard releases a lock still held when it ends.
platform::RegionLock LockRegion(int fd, std::int64_t offset, std::int64_t length);
// Releases such a lock now; a refusal is only written to the debug log.
void UnlockRegion(platform::RegionLock& lock);

}  // namespace doorkit
