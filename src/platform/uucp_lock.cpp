#include "platform/uucp_lock.h"

#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace platform {
namespace {

constexpr std::size_t kBinaryPidSize = 4;

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lock's name for the device: the name of the file that the path leads to.
std::string LockName(const std::string& device) {
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::canonical(device, error);
  return "LCK.." + (error ? std::filesystem::path(device) : resolved).filename().string();
}

// The pid a lock file names, or 0. Text locks hold the pid padded with blanks and a line end;
// binary ones hold it as a four-byte integer in the machine's order. A binary pid's first byte may
// be a digit or a blank, but its last is zero (pids stay far below 2^24), so four bytes that are
// no text pid are read as binary.
int LockOwner(const std::string& content) {
  const std::size_t first = content.find_first_not_of(" \t");
  const std::size_t last = content.find_last_not_of(" \t\r\n");
  if (first != std::string::npos && last != std::string::npos && std::isdigit(static_cast<unsigned char>(content[first]))) {
    int pid = 0;
    const char* end = content.data() + last + 1;
    const auto [stop, error] = std::from_chars(content.data() + first, end, pid);
    if (error == std::errc() && stop == end) return pid;
  }
  if (content.size() != kBinaryPidSize) return 0;
  std::int32_t pid = 0;
  std::memcpy(&pid, content.data(), kBinaryPidSize);
  return pid;
}

bool Alive(int pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// The parent of `pid` from /proc, or 0. The command name in the stat line is in parentheses and
// may hold blanks and parentheses itself, so the fields are counted from the last ")".
int ParentOf(int pid) {
  const std::string stat = ReadWhole("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 4 >= stat.size()) return 0;
  int parent = 0;
  std::from_chars(stat.data() + close + 4, stat.data() + stat.size(), parent);  // ") S 1234 ..."
  return parent;
}

bool IsSelfOrAncestor(int pid) {
  for (int p = ::getpid(); p > 0; p = ParentOf(p))
    if (p == pid) return true;
  return false;
}

}  // namespace

std::optional<LineLock> ForeignLineLock(const std::string& device, const std::string& lockDir) {
  LineLock lock{0, (std::filesystem::path(lockDir) / LockName(device)).string()};
  lock.pid = LockOwner(ReadWhole(lock.file));
  if (lock.pid <= 0 || !Alive(lock.pid) || IsSelfOrAncestor(lock.pid)) return std::nullopt;
  return lock;
}

}  // namespace platform
