#pragma once
// Appending to the list files that every node of the bulletin board shares (TELVER.OK,
// TELVER.TWT), under a region lock that all copies of the door take.
#include <cstdint>
#include <string_view>

#include "platform/region_lock.h"

namespace platform {
class DosFile;
}

namespace door {

// The one byte that every appender locks. It lies far beyond the end of any list file, so the
// region does not move as the file grows: two nodes always contend for the same byte.
inline constexpr std::int64_t kAppendLockOffset = 0x7FFFFFFF;

// How long a refused lock is retried, and the pause between tries.
inline constexpr int kLockPatienceMs = 5000;
inline constexpr int kLockRetryPauseMs = 10;

// Appends line + CR LF to the file (created when missing, never truncated) in one write at its
// true end, holding the append lock meanwhile. A file whose text ends at a ^Z before its last
// byte gets the line just before that ^Z instead, everything else kept byte for byte. The name is
// a whole path, never cut.
void AppendShared(std::string_view fileName, std::string_view line);

// Returns the lock once length bytes from offset of the open file are locked, retrying a refusal
// with short pauses for kLockPatienceMs. When the lock cannot be had: the debug line "Unable to gain shared
// lock on a file!" and exit code 10.
platform::RegionLock LockWithRetry(const platform::DosFile& file, std::int64_t offset, std::int64_t length);

}  // namespace door
