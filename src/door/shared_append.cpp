#include "door/shared_append.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "door/exit_codes.h"
#include "doorkit/debug_log.h"
#include "doorkit/devices.h"
#include "doorkit/share_lock.h"
#include "doorkit/strings.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/key_codes.h"
#include "platform/run_error.h"

namespace door {

platform::RegionLock LockWithRetry(const platform::DosFile& file, std::int64_t offset, std::int64_t length) {
  platform::Clock& clock = doorkit::KitClock();
  const std::int64_t giveUpAt = clock.SteadyMs() + kLockPatienceMs;
  for (;;) {
    platform::RegionLock lock = doorkit::LockRegion(file.Fd(), offset, length);
    if (lock.Held()) return lock;
    if (clock.SteadyMs() >= giveUpAt) {
      doorkit::DebugLog("Unable to gain shared lock on a file!");
      platform::Halt(exit_code::kHangUp, {file.Path() + " stayed locked by another node", 0, {}});
    }
    clock.Sleep(kLockRetryPauseMs);
  }
}

namespace {

bool EndsLine(std::uint8_t c) { return c == '\n' || c == '\r'; }

// The offset of the file's first ^Z, where a DOS reader's text ends, or nothing.
std::optional<std::int64_t> FirstEndOfText(const platform::DosFile& file) {
  platform::Bytes block(64 * 1024);
  for (std::int64_t offset = 0;;) {
    const std::size_t n = file.ReadSome(offset, block);
    if (n == 0) return std::nullopt;
    const auto* found = static_cast<const std::uint8_t*>(std::memchr(block.data(), platform::ascii::kCtrlZ, n));
    if (found != nullptr) return offset + (found - block.data());
    offset += static_cast<std::int64_t>(n);
  }
}

// A list the sysop edited may end in a ^Z, which hides everything behind it from a DOS reader, or
// in a line without its CR LF, onto which the new line would be glued. Takes the ^Z away and
// returns what must go before the new line so that it starts a line of its own.
std::string PrepareEnd(platform::DosFile& file) {
  std::int64_t size = file.Size();
  std::uint8_t last = 0;
  if (size > 0) file.ReadExact(size - 1, {&last, 1});
  if (size > 0 && last == platform::ascii::kCtrlZ) {
    file.Truncate(--size);
    if (size > 0) file.ReadExact(size - 1, {&last, 1});
  }
  return size > 0 && !EndsLine(last) ? "\r\n" : "";
}

// A ^Z before the file's last byte: what an editor left behind it stays, hidden as before, and
// the line goes just before the ^Z, where readers find it. The file is rewritten whole beside the
// old one and renamed over it, so a crash leaves the old list or the new one.
void InsertBeforeEndOfText(const platform::DosFile& file, std::int64_t endOfText, std::string_view line) {
  const platform::Bytes old = file.ReadAll();
  const auto stop = old.begin() + endOfText;
  std::string text(old.begin(), stop);
  if (!text.empty() && !EndsLine(static_cast<std::uint8_t>(text.back()))) text += "\r\n";
  text.append(line).append("\r\n").append(stop, old.end());
  platform::ReplaceFileAtomically(file.Path(), text);
}

}  // namespace

void AppendShared(std::string_view fileName, std::string_view line) {
  for (;;) {
    // Append mode puts the write at the file's true end, whatever another node wrote since the open.
    platform::DosFile file = platform::DosFile::Open(fileName, platform::OpenMode::kAppendOrCreate);
    platform::RegionLock lock = LockWithRetry(file, kAppendLockOffset, 1);
    // A node that put its line before a ^Z replaced the file while this one waited for the lock:
    // the lock is then on a file no reader sees any more, so the new one is opened.
    if (!file.StillNamed()) {
      doorkit::UnlockRegion(lock);
      continue;
    }
    const std::optional<std::int64_t> endOfText = FirstEndOfText(file);
    if (endOfText && *endOfText + 1 < file.Size())
      InsertBeforeEndOfText(file, *endOfText, line);
    else
      file.Append(PrepareEnd(file) + std::string(line) + "\r\n");
    doorkit::UnlockRegion(lock);
    file.Close();
    return;
  }
}

}  // namespace door
