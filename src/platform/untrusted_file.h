#pragma once
// Files that someone else may write: lock files in a world-writable directory, drop files the
// board (or anyone with access to the node directory) leaves. What stands at such a name is looked
// at before anything is opened, because opening is not harmless: a FIFO blocks the open, a
// terminal device raises DTR on its line, a directory or /dev/zero read whole never ends. Only a
// regular file is opened (a symbolic link to one is followed), and the open is of the very file
// that was looked at, so nothing can be swapped in between.
#include <cstddef>
#include <string>

namespace platform {

enum class EntryKind {
  kMissing,     // nothing of that name (or a directory on the way is missing)
  kRegular,     // a regular file, possibly through symbolic links
  kDirectory,
  kFifo,
  kDevice,      // a character or block device (a terminal, /dev/zero)
  kOther,       // a socket
  kUnreachable, // it cannot be looked at: no search permission, a symbolic-link loop
};

// The kind of entry as a few words for a log line ("a FIFO", "a directory").
const char* EntryKindText(EntryKind kind);

// What stands at `path`, following symbolic links, without opening it.
EntryKind LookBeforeOpen(const std::string& path);

struct RegularFileOpen {
  int fd = -1;        // open as asked, or -1; the caller closes it
  EntryKind kind = EntryKind::kMissing;
  int error = 0;      // errno of the failed look or open (EACCES for another user's 0600 file)
};

enum class FileAccess { kRead, kReadWrite };

// Opens `path` for reading (or reading and writing), without blocking and never as a controlling
// terminal, only when it is a regular file; anything else is left unopened and told by its kind.
RegularFileOpen OpenRegularFile(const std::string& path, FileAccess access = FileAccess::kRead);

struct SmallFileRead {
  EntryKind kind = EntryKind::kMissing;
  int error = 0;       // as in RegularFileOpen; also a failed read
  bool cut = false;    // the file holds more than the bytes asked for
  std::string bytes;   // at most maxBytes from the start of a regular file
};

// Reads at most maxBytes of a regular file at `path` (a lock's few bytes, say), so a huge or
// endless file costs no more than that.
SmallFileRead ReadSmallRegularFile(const std::string& path, std::size_t maxBytes);

}  // namespace platform
