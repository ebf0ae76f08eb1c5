#include "door/shared_append.h"

#include <cstdint>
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

namespace {

constexpr std::uint8_t kDosEndOfText = 0x1A;

// A list the sysop edited may end in a ^Z, which hides everything behind it from a DOS reader, or
// in a line without its CR LF, onto which the new line would be glued. Takes the ^Z away and
// returns what must go before the new line so that it starts a line of its own. Called under the
// append lock, so no other node appends meanwhile.
std::string PrepareEnd(platform::DosFile& file) {
  std::int64_t size = file.Size();
  std::uint8_t last = 0;
  if (size > 0) file.ReadExact(size - 1, {&last, 1});
  if (size > 0 && last == kDosEndOfText) {
    file.Truncate(--size);
    if (size > 0) file.ReadExact(size - 1, {&last, 1});
  }
  return size > 0 && last != '\n' && last != '\r' ? "\r\n" : "";
}

}  // namespace

void AppendShared(std::string_view fileName, std::string_view line) {
  // Append mode puts the write at the file's true end, whatever another node wrote since the open.
  platform::DosFile file = platform::DosFile::Open(fileName, platform::OpenMode::kAppendOrCreate);
  LockWithRetry(file, kAppendLockOffset, 1);
  file.Append(PrepareEnd(file) + std::string(line) + "\r\n");
  doorkit::UnlockRegion(file.Fd(), kAppendLockOffset, 1);
  file.Close();
}

}  // namespace door
