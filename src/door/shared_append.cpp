#include "door/shared_append.h"

#include <string>

#include "door/exit_codes.h"
#include "doorkit/debug_log.h"
#include "doorkit/devices.h"
#include "doorkit/share_lock.h"
#include "doorkit/strings.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/run_error.h"

namespace door {

void LockWithRetry(const platform::DosFile& file, std::int64_t offset, std::int64_t length) {
  platform::Clock& clock = doorkit::KitClock();
  const std::int64_t giveUpAt = clock.SteadyMs() + kLockPatienceMs;
  while (doorkit::LockRegion(file.Fd(), offset, length) != 0) {
    if (clock.SteadyMs() >= giveUpAt) {
      doorkit::DebugLog("Unable to gain shared lock on a file!");
      platform::Halt(exit_code::kHangUp);
    }
    clock.Sleep(kLockRetryPauseMs);
  }
}

void AppendShared(std::string_view fileName, std::string_view line) {
  // Append mode puts the write at the file's true end, whatever another node wrote since the open.
  platform::DosFile file = platform::DosFile::Open(doorkit::Cut(fileName, 79), platform::OpenMode::kAppendOrCreate);
  LockWithRetry(file, kAppendLockOffset, 1);
  file.Append(std::string(line) + "\r\n");
  doorkit::UnlockRegion(file.Fd(), kAppendLockOffset, 1);
  file.Close();
}

}  // namespace door
