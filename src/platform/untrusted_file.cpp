/*
 * Gives access to a path only after its type is known, and reports the type and errno when access
 * is refused or fails. Opening takes two steps: fstat examines a handle that merely refers to the
 * file, then a usable descriptor is made from that handle. The bounded read builds on this open,
 * passes on its kind and error, and closes the descriptor itself.
 */
#include "platform/untrusted_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/syscalls.h"

namespace platform {
namespace {

EntryKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::kRegular;
  if (S_ISDIR(mode)) return EntryKind::kDirectory;
  if (S_ISFIFO(mode)) return EntryKind::kFifo;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return EntryKind::kDevice;
  return EntryKind::kOther;
}

// ENOTDIR counts as missing because a path such as a/b cannot exist while a is a plain file.
EntryKind KindOfError(int error) {
  return error == ENOENT || error == ENOTDIR ? EntryKind::kMissing : EntryKind::kUnreachable;
}

int OpenRetryingInterrupts(const char* path, int flags) {
  int fd = -1;
  do fd = Sys().open(path, flags, 0);
  while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

const char* EntryKindText(EntryKind kind) {
  switch (kind) {
    case EntryKind::kMissing: return "missing";
    case EntryKind::kRegular: return "a regular file";
    case EntryKind::kDirectory: return "a directory";
    case EntryKind::kFifo: return "a FIFO";
    case EntryKind::kDevice: return "a device";
    case EntryKind::kOther: return "a socket";
    case EntryKind::kUnreachable: return "not reachable";
  }
  return "unknown";
}

EntryKind LookBeforeOpen(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return KindOfError(errno);
  return KindOf(st.st_mode);
}

RegularFileOpen OpenRegularFile(const std::string& path, FileAccess access) {
  RegularFileOpen result;
  // An O_PATH descriptor names the file without opening it: no driver's open runs, no FIFO waits.
  const int handle = OpenRetryingInterrupts(path.c_str(), O_PATH | O_CLOEXEC);
  if (handle < 0) {
    result.error = errno;
    result.kind = KindOfError(result.error);
    return result;
  }
  struct stat st{};
  if (::fstat(handle, &st) != 0) {
    result.error = errno;
    result.kind = EntryKind::kUnreachable;
  } else {
    result.kind = KindOf(st.st_mode);
  }
  // Other kinds leave with fd -1 and error 0, so the kind is the only explanation.
  if (result.kind == EntryKind::kRegular) {
    // Reopening through the descriptor's /proc entry opens that same file, checked for
    // permission as an open by name would be.
    const std::string self = "/proc/self/fd/" + std::to_string(handle);
    const int mode = access == FileAccess::kReadWrite ? O_RDWR : O_RDONLY;
    result.fd = OpenRetryingInterrupts(self.c_str(), mode | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // The kind stays kRegular when this open fails, so callers must test fd.
    if (result.fd < 0) result.error = errno;
  }
  // The handle must outlast the reopen, since its /proc entry vanishes with it.
  Sys().close(handle);
  return result;
}

SmallFileRead ReadSmallRegularFile(const std::string& path, std::size_t maxBytes) {
  SmallFileRead result;
  const RegularFileOpen file = OpenRegularFile(path);
  result.kind = file.kind;
  result.error = file.error;
  if (file.fd < 0) return result;
  // One byte more than asked for tells whether the file goes on.
  result.bytes.resize(maxBytes + 1);
  std::size_t got = 0;
  // A read may return fewer bytes than requested, so it repeats until end of file, an error or a
  // full buffer.
  while (got < result.bytes.size()) {
    const ssize_t n = Sys().read(file.fd, result.bytes.data() + got, result.bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) result.error = errno;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  Sys().close(file.fd);
  // With maxBytes 256 the buffer holds 257: a 256-byte file gives got 256 and is whole, a longer
  // one gives 257 and is trimmed to 256.
  result.cut = got > maxBytes;
  result.bytes.resize(result.cut ? maxBytes : got);
  return result;
}

}  // namespace platform
