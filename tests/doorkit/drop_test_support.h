#pragma once
// Helpers for the drop-file tests: the debug log's lines, whole files as bytes, and two ways to
// break a file operation part way: a failing system call (ENOSPC or a short write) in this
// process, and a child process killed at the n-th call that changes the disk.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/run_error.h"
#include "platform/syscalls.h"
#include "support/scoped_env.h"

namespace testsupport {

inline platform::Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return platform::Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const platform::Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The names of the entries in a directory, sorted.
inline std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The texts of the debug log lines (after the 24-character prefix of marker, date and time)
// whose prefix begins with marker (" % " for the kit's lines, " * " for the conversion's).
inline std::vector<std::string> LogTexts(const std::string& logPath, const std::string& marker) {
  std::vector<std::string> texts;
  const auto lines = platform::ReadTextLines(logPath);
  if (!lines) return texts;
  for (const std::string& line : *lines)
    if (line.size() >= 24 && line.starts_with(marker)) texts.push_back(line.substr(24));
  return texts;
}

// True when every element of expected appears in actual, in this order (other lines between).
inline bool InOrder(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
  std::size_t next = 0;
  for (const std::string& line : actual)
    if (next < expected.size() && line == expected[next]) ++next;
  return next == expected.size();
}

// Counts the system calls that change the disk; at the n-th one the chosen fault happens. The
// debug log's own writes are not counted, so the numbers are the same with and without it.
struct DiskFault {
  // kFill: at the target call, `fill` runs (the test fills the disk) and the call goes on as made.
  enum class Kind { kNoSpace, kShortWrite, kKill, kFill };
  static inline int target = 0;
  static inline int count = 0;
  static inline Kind kind = Kind::kNoSpace;
  static inline int logFd = -1;
  static inline std::function<void()> fill;

  static bool Hit() {
    if (++count != target) return false;
    if (kind != Kind::kFill) return true;
    fill();
    return false;
  }
  static int Fail(int result) {
    if (kind == Kind::kKill) ::_exit(kKilledStatus);
    errno = ENOSPC;
    return result;
  }
  static int Open(const char* path, int flags, mode_t mode) {
    if (std::string_view(path).ends_with(".ZQD")) return logFd = platform::RealSyscalls().open(path, flags, mode);
    if ((flags & (O_CREAT | O_TRUNC)) != 0 && Hit()) return Fail(-1);
    return platform::RealSyscalls().open(path, flags, mode);
  }
  static int Close(int fd) {
    if (fd == logFd) logFd = -1;
    return platform::RealSyscalls().close(fd);
  }
  static ssize_t Write(int fd, const void* buf, size_t n) {
    if (fd != logFd && Hit()) {
      if (kind == Kind::kShortWrite && n > 1) return platform::RealSyscalls().write(fd, buf, n / 2);
      return Fail(-1);
    }
    return platform::RealSyscalls().write(fd, buf, n);
  }
  static ssize_t PWrite(int fd, const void* buf, size_t n, off_t offset) {
    if (Hit()) {
      // A short write, then a full disk for the rest.
      if (kind == Kind::kShortWrite && n > 1) {
        target = count + 1;
        return platform::RealSyscalls().pwrite(fd, buf, n / 2, offset);
      }
      return Fail(-1);
    }
    return platform::RealSyscalls().pwrite(fd, buf, n, offset);
  }
  static int FSync(int fd) { return Hit() ? Fail(-1) : platform::RealSyscalls().fsync(fd); }
  static int Rename(const char* from, const char* to) {
    return Hit() ? Fail(-1) : platform::RealSyscalls().rename(from, to);
  }
  static int Unlink(const char* path) { return Hit() ? Fail(-1) : platform::RealSyscalls().unlink(path); }
  static int Truncate(int fd, off_t length) { return Hit() ? Fail(-1) : platform::RealSyscalls().ftruncate(fd, length); }

  static platform::Syscalls Table() {
    platform::Syscalls table = platform::RealSyscalls();
    table.open = Open;
    table.close = Close;
    table.write = Write;
    table.pwrite = PWrite;
    table.fsync = FSync;
    table.rename = Rename;
    table.unlink = Unlink;
    table.ftruncate = Truncate;
    return table;
  }

  static constexpr int kKilledStatus = 86;
};

enum class Outcome { kCompleted, kEnded, kFaulted, kKilled };

// Runs action with the n-th disk-changing call failing in this process; the outcome says whether
// the action completed, ended the program (ProgramEnd) or hit a run-time error.
inline Outcome RunWithDiskFault(int n, DiskFault::Kind kind, const std::function<void()>& action, int* exitCode = nullptr) {
  DiskFault::target = n;
  DiskFault::count = 0;
  DiskFault::kind = kind;
  const platform::ScopedSyscalls faults(DiskFault::Table());
  try {
    action();
  } catch (const platform::ProgramEnd& end) {
    if (exitCode != nullptr) *exitCode = end.code;
    return Outcome::kEnded;
  } catch (const platform::RunTimeError& error) {
    if (exitCode != nullptr) *exitCode = error.Code();
    return Outcome::kFaulted;
  }
  return Outcome::kCompleted;
}

// Runs action in a child process that is killed (ends at once, with no clean-up) at the n-th
// disk-changing call; kCompleted when the action got past it.
inline Outcome RunKilledAt(int n, const std::function<void()>& action) {
  const pid_t child = ::fork();
  if (child == 0) {
    DiskFault::target = n;
    DiskFault::count = 0;
    DiskFault::kind = DiskFault::Kind::kKill;
    platform::Sys() = DiskFault::Table();
    int status = 0;
    try {
      action();
    } catch (...) {
      status = 1;
    }
    ::_exit(status);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == DiskFault::kKilledStatus) return Outcome::kKilled;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Outcome::kCompleted : Outcome::kFaulted;
}

}  // namespace testsupport
