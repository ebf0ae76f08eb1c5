#pragma once
// The one seam through which file and device system calls pass, so tests can inject EINTR,
// EAGAIN, EIO, ENOSPC and short writes. Production code calls Sys().name(...).
#include <sys/types.h>
#include <termios.h>

#include <cstddef>

namespace platform {

struct Syscalls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*close)(int fd);
  ssize_t (*read)(int fd, void* buf, size_t count);
  ssize_t (*write)(int fd, const void* buf, size_t count);
  ssize_t (*pread)(int fd, void* buf, size_t count, off_t offset);
  ssize_t (*pwrite)(int fd, const void* buf, size_t count, off_t offset);
  int (*ftruncate)(int fd, off_t length);
  int (*fsync)(int fd);
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);
  // The requests on a terminal's modem-control lines and queues (an int argument each).
  int (*ioctl)(int fd, unsigned long request, int* arg);
  int (*tcsetattr)(int fd, int when, const termios* settings);
};

Syscalls& Sys();
// The table of the real system calls (what Sys() holds unless a test replaced entries).
const Syscalls& RealSyscalls();

// Replaces the table for the lifetime of the object (tests only).
class ScopedSyscalls {
 public:
  explicit ScopedSyscalls(const Syscalls& replacement);
  ~ScopedSyscalls();
  ScopedSyscalls(const ScopedSyscalls&) = delete;
  ScopedSyscalls& operator=(const ScopedSyscalls&) = delete;

 private:
  Syscalls saved_;
};

}  // namespace platform
