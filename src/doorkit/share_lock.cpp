#include "doorkit/share_lock.h"

#include <string>

#include "doorkit/debug_log.h"
#include "platform/region_lock.h"

namespace doorkit {

bool ShareInstalled() { return true; }

void SetShareRetry(std::uint16_t, std::uint16_t) {}

int LockRegion(int fd, std::int64_t offset, std::int64_t length) {
  DebugLog("Locking File");
  return platform::LockRegion(fd, offset, length);
}

void UnlockRegion(int fd, std::int64_t offset, std::int64_t length) {
  DebugLog("UnLock File");
  if (const int error = platform::UnlockRegion(fd, offset, length); error != 0)
    DebugLog("Unlock Error " + std::to_string(error));
}

}  // namespace doorkit
