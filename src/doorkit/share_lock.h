#pragma once
// The kit's lock layer over shared files: byte-range locks that other nodes respect.
#include <cstdint>

namespace doorkit {

// File sharing with region locks is always available on this system.
bool ShareInstalled();
// Kept for the start-up sequence; the kernel needs no sharing retry count.
void SetShareRetry(std::uint16_t pause, std::uint16_t retries);
// Locks length bytes from offset of the open file fd: 0 when taken, else the DOS error code.
int LockRegion(int fd, std::int64_t offset, std::int64_t length);
// Releases such a lock; a refusal is only written to the debug log.
void UnlockRegion(int fd, std::int64_t offset, std::int64_t length);

}  // namespace doorkit
