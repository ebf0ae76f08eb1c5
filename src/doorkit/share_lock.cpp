/*
 * Adds debug logging around the platform's region locks; the caller owns the returned guard and
 * may release it early through UnlockRegion.
 */
#include "doorkit/share_lock.h"

#include <string>

#include "doorkit/debug_log.h"

namespace doorkit {

bool ShareInstalled() { return true; }

void SetShareRetry(std::uint16_t, std::uint16_t) {}

platform::RegionLock LockRegion(int fd, std::int64_t offset, std::int64_t length) {
  DebugLog("Locking File");
  // A refused lock comes back as a guard too, so check Result() before relying on it.
  return platform::RegionLock(fd, offset, length);
}

void UnlockRegion(platform::RegionLock& lock) {
  DebugLog("UnLock File");
  if (const int error = lock.Unlock(); error != 0)
    DebugLog("Unlock Error " + std::to_string(error));
}

}  // namespace doorkit
