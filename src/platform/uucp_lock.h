#pragma once
// UUCP lock files: how programs that share a serial line (getty, dial-out and terminal programs)
// tell each other who is using it. The lock of a line is "LCK.." followed by the name of its
// device (symbolic links resolved) in the lock directory, and holds the pid of its owner, as ten
// characters of text or, from older programs, as four bytes. The door only reads them: it takes
// no lock of its own and never creates or removes one.
#include <optional>
#include <string>

namespace platform {

struct LineLock {
  int pid;
  std::string file;
};

// The lock on `device` when a live process holds it that is neither this process nor one of its
// ancestors; none when the line is free, the lock is stale (its process is gone) or unreadable, or
// its holder started the door (mgetty answers a call, keeps its lock and runs the board).
std::optional<LineLock> ForeignLineLock(const std::string& device, const std::string& lockDir);

}  // namespace platform
