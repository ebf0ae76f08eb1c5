#include "platform/uucp_lock.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/untrusted_file.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBinaryPidSize = 4;
// A lock holds a pid and perhaps its program's name and user; anything longer is no lock.
constexpr std::size_t kMaxLockBytes = 256;
// The most digits a pid has (pids fit in 32 bits).
constexpr std::size_t kMaxPidDigits = 10;
// As the kernel's limit on symbolic links followed in one look-up.
constexpr int kMaxLinkSteps = 40;

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The pid a lock file names, or 0. Binary locks hold it as a four-byte integer in the machine's
// order, whose last byte is zero (pids stay far below 2^24), which no text lock holds. Text locks
// hold it padded with blanks, then a line end or, from some programs, blanks and their name.
int LockOwner(const std::string& content) {
  if (content.size() == kBinaryPidSize && content.back() == '\0') {
    std::int32_t pid = 0;
    std::memcpy(&pid, content.data(), kBinaryPidSize);
    return pid;
  }
  const std::size_t first = content.find_first_not_of(" \t");
  if (first == std::string::npos) return 0;
  const char* begin = content.data() + first;
  const char* end = content.data() + content.size();
  int pid = 0;
  const auto [stop, error] = std::from_chars(begin, end, pid);
  if (error != std::errc() || stop == begin || static_cast<std::size_t>(stop - begin) > kMaxPidDigits) return 0;
  if (stop != end && !IsBlank(*stop)) return 0;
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

// The path as written, then where each of its symbolic links leads, then the device itself.
std::vector<fs::path> NamesOfDevice(const std::string& device) {
  std::vector<fs::path> names{fs::path(device)};
  fs::path step(device);
  std::error_code error;
  for (int i = 0; i < kMaxLinkSteps && fs::is_symlink(fs::symlink_status(step, error)); ++i) {
    const fs::path target = fs::read_symlink(step, error);
    if (error) break;
    step = (target.is_absolute() ? target : step.parent_path() / target).lexically_normal();
    names.push_back(step);
  }
  const fs::path resolved = fs::canonical(device, error);
  if (!error) names.push_back(resolved);
  return names;
}

void AddOnce(std::vector<std::string>& names, std::string name) {
  if (std::ranges::find(names, name) == names.end()) names.push_back(std::move(name));
}

// The lock of a device below /dev in a directory of its own, as mgetty names it: "pts/3" as pts_3.
std::string UnderscoredName(const fs::path& path) {
  const fs::path relative = path.lexically_relative("/dev");
  if (relative.empty() || *relative.begin() == ".." || !relative.has_parent_path()) return {};
  std::string name = relative.string();
  std::ranges::replace(name, '/', '_');
  return name;
}

// What one lock file says: added to the check when it holds the line or is passed over.
void LookAtLock(const std::string& file, LineLockCheck& check) {
  const SmallFileRead read = ReadSmallRegularFile(file, kMaxLockBytes);
  if (read.kind == EntryKind::kMissing) return;
  if (read.kind != EntryKind::kRegular) {
    check.passedOver.push_back("Lock file " + file + " passed over: " + EntryKindText(read.kind));
    return;
  }
  if (read.error != 0) {
    check.foreign = LineLock{0, file, read.error};
    return;
  }
  const int pid = read.cut ? 0 : LockOwner(read.bytes);
  if (pid <= 0) {
    check.passedOver.push_back("Lock file " + file + " passed over: no process id in it");
    return;
  }
  if (Alive(pid) && !IsSelfOrAncestor(pid)) check.foreign = LineLock{pid, file, 0};
}

}  // namespace

std::vector<std::string> LockFileNames(const std::string& device) {
  std::vector<std::string> names;
  for (const fs::path& path : NamesOfDevice(device)) {
    if (path.has_filename()) AddOnce(names, "LCK.." + path.filename().string());
    if (std::string underscored = UnderscoredName(path); !underscored.empty()) AddOnce(names, "LCK.." + underscored);
  }
  return names;
}

LineLockCheck CheckLineLocks(const std::string& device, const std::string& lockDir) {
  LineLockCheck check;
  for (const std::string& name : LockFileNames(device)) {
    LookAtLock((fs::path(lockDir) / name).string(), check);
    if (check.foreign) break;
  }
  return check;
}

}  // namespace platform
