/*
 * Keeps one process-wide table of system call pointers, at first a copy of the real ones, which a
 * scoped object can swap whole and put back.
 */
#include "platform/syscalls.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

namespace platform {
namespace {

// open and ioctl are variadic, so the table's fixed signatures need these wrappers.
int OpenCall(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int IoctlCall(int fd, unsigned long request, int* arg) { return ::ioctl(fd, request, arg); }

const Syscalls kReal{OpenCall,    ::close, ::read,   ::write,   ::pread,   ::pwrite,
                     ::ftruncate, ::fsync, ::rename, ::unlink, IoctlCall, ::tcsetattr};

Syscalls current = kReal;

}  // namespace

Syscalls& Sys() { return current; }
const Syscalls& RealSyscalls() { return kReal; }

ScopedSyscalls::ScopedSyscalls(const Syscalls& replacement) : saved_(current) { current = replacement; }
ScopedSyscalls::~ScopedSyscalls() { current = saved_; }

}  // namespace platform
