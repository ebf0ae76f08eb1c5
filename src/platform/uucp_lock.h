#pragma once
// UUCP lock files: how programs that share a serial line (getty, dial-out and terminal programs)
// tell each other who is using it. The lock of a line is "LCK.." followed by a name of its device
// in the lock directory, and holds the pid of its owner, as ten characters of text (some programs
// write their name after it) or, from older programs, as four bytes. Programs differ in the name:
// minicom and cu take the name they were given, others the device a symbolic link leads to, mgetty
// writes a device below /dev with "_" for "/" (pts_3). The door only reads locks: it takes none of
// its own and never creates or removes one. The lock directory is writable by everyone, so what
// stands there is read as untrusted input: only regular files are opened, and only a few bytes.
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct LineLock {
  int pid = 0;        // the holder; 0 when the lock could not be read
  std::string file;
  int readError = 0;  // errno of a lock file that is there but cannot be read
};

struct LineLockCheck {
  // The lock that keeps the door off the line: a live process that is neither this process nor
  // one of its ancestors, or a lock file the door may not read (another user's 0600 lock).
  std::optional<LineLock> foreign;
  // Lock files passed over as no lock at all (a FIFO, a directory, no pid in it), each with why.
  std::vector<std::string> passedOver;
};

// The lock file names (without the directory) that a program may have used for `device`: the
// name as written, the name at each step of its symbolic links, the device they resolve to, and
// below /dev also with "_" for "/"; each once, in that order.
std::vector<std::string> LockFileNames(const std::string& device);

// Looks for a lock on `device` under every one of its names in `lockDir`. A stale lock (its process
// is gone) or one of the door's own or an ancestor's (mgetty answers a call, keeps its lock and
// runs the board) leaves the line free.
LineLockCheck CheckLineLocks(const std::string& device, const std::string& lockDir);

}  // namespace platform
