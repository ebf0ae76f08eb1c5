#include "platform/files.h"

#include <dirent.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>
#include <utility>

#include "platform/ascii.h"
#include "platform/byte_scan.h"
#include "platform/key_codes.h"
#include "platform/process.h"
#include "platform/run_error.h"
#include "platform/syscalls.h"

namespace platform {
namespace {

bool Exists(const std::string& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of dir whose name equals name without regard to case; the smallest such name when
// several differ only in case, so the choice is the same on every run.
std::optional<std::string> FindNoCase(const std::string& dir, std::string_view name) {
  DIR* handle = ::opendir(dir.empty() ? "." : dir.c_str());
  if (handle == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* entry = ::readdir(handle)) {
    std::string_view candidate = entry->d_name;
    if (EqualNoCase(candidate, name) && (!best || candidate < *best)) best = std::string(candidate);
  }
  ::closedir(handle);
  return best;
}

std::string Join(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  if (dir.back() == '/') return dir + std::string(name);
  return dir + "/" + std::string(name);
}

[[noreturn]] void Fail(int err, bool writing, const std::string& what, const std::source_location& where) {
  throw RunTimeError(DosErrorFromErrno(err, writing), SiteId(where), what + ": " + std::strerror(err));
}

// The DOS read-only attribute, read from the mode: the write bit of the class the program's user
// falls in. The kernel enforces it for ordinary users; root passes every mode check, so for root
// the owner's bit (or, on a file root does not own, any write bit) stands in for it.
bool ModeDeniesWrite(const struct stat& st) {
  const uid_t user = ::geteuid();
  if (user == 0) return (st.st_mode & (st.st_uid == 0 ? S_IWUSR : 0222)) == 0;
  if (user == st.st_uid) return (st.st_mode & S_IWUSR) == 0;
  if (::getegid() == st.st_gid) return (st.st_mode & S_IWGRP) == 0;
  return (st.st_mode & S_IWOTH) == 0;
}

[[noreturn]] void FailReadOnly(const std::string& path, const std::source_location& where) {
  throw RunTimeError(rte::kAccessDenied, SiteId(where), path + " is read-only");
}

// The components of a path joined as the walk joins them, empty ones left out, nothing looked up.
std::string JoinedAsSpelled(const std::string& path) {
  std::string joined = path.starts_with('/') ? "/" : "";
  std::size_t pos = joined.size();
  while (pos < path.size()) {
    std::size_t next = path.find('/', pos);
    if (next == std::string::npos) next = path.size();
    if (next > pos) joined = Join(joined, std::string_view(path).substr(pos, next - pos));
    pos = next + 1;
  }
  return joined;
}

// Most names are spelled as they are on disk: one look at the whole path, or at its directory and
// then one search of that directory, gives what the walk through every component would, with a
// number of look-ups that does not grow with the depth of the path. Nothing when the walk is needed.
std::optional<ResolvedName> ResolveAsSpelled(const std::string& path) {
  const std::string joined = JoinedAsSpelled(path);
  if (joined.empty()) return std::nullopt;
  if (Exists(joined)) return ResolvedName{joined, true, 0};
  const std::size_t slash = joined.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : joined.substr(0, std::max<std::size_t>(slash, 1));
  const std::string_view last = std::string_view(joined).substr(slash == std::string::npos ? 0 : slash + 1);
  if (last == "." || last == ".." || (!dir.empty() && !Exists(dir))) return std::nullopt;
  const std::optional<std::string> match = FindNoCase(dir, last);
  if (!match) return ResolvedName{joined, false, 0};
  const std::string found = Join(dir, *match);
  return ResolvedName{found, Exists(found), 0};
}

// Component by component: each matches an existing entry, as spelled or else without regard to
// case; a directory on the way that does not exist is error 3.
ResolvedName WalkNoCase(const std::string& path) {
  ResolvedName out;
  std::string resolved = path.starts_with('/') ? "/" : "";
  std::size_t pos = resolved.size();
  while (pos <= path.size()) {
    std::size_t next = path.find('/', pos);
    if (next == std::string::npos) next = path.size();
    std::string_view part(path.data() + pos, next - pos);
    const bool last = next >= path.size();
    pos = next + 1;
    if (part.empty()) {
      if (last) break;
      continue;
    }
    if (part == "." || part == "..") {
      resolved = Join(resolved, part);
      continue;
    }
    std::string candidate = Join(resolved, part);
    if (!Exists(candidate)) {
      if (auto match = FindNoCase(resolved, part)) candidate = Join(resolved, *match);
    }
    if (!last && !Exists(candidate)) {
      out.path = Join(candidate, std::string_view(path).substr(std::min(pos, path.size())));
      out.error = rte::kPathNotFound;
      return out;
    }
    resolved = std::move(candidate);
  }
  if (resolved.empty()) resolved = ".";
  out.path = resolved;
  out.exists = Exists(resolved);
  return out;
}

}  // namespace

ResolvedName ResolveName(std::string_view dosPath) {
  std::string path(dosPath);
  std::replace(path.begin(), path.end(), '\\', '/');

  // A drive is an ASCII letter, whatever the locale says of other bytes.
  const char first = path.empty() ? '\0' : path[0];
  if (path.size() >= 2 && path[1] == ':' && IsAsciiLetter(first)) {
    const std::string mapped = GetEnv(std::string("ZQ_DRIVE_") + UpCase(first));
    if (mapped.empty()) return ResolvedName{path, false, rte::kPathNotFound};
    std::string rest = path.substr(2);
    if (!rest.empty() && rest.front() != '/') rest.insert(rest.begin(), '/');
    path = mapped + rest;
  }
  if (std::optional<ResolvedName> quick = ResolveAsSpelled(path)) return std::move(*quick);
  return WalkNoCase(path);
}

bool PathExists(std::string_view dosPath) { return ResolveName(dosPath).exists; }

namespace {

// One part (name or extension) against its pattern: '*' matches the rest, '?' one character or
// none at the end of the part.
bool DosPartMatches(std::string_view part, std::string_view pattern) {
  std::size_t i = 0;
  for (const char p : pattern) {
    if (p == '*') return true;
    if (p == '?') {
      if (i < part.size()) ++i;
      continue;
    }
    if (i >= part.size() || !EqualNoCase(part.substr(i, 1), std::string_view(&p, 1))) return false;
    ++i;
  }
  return i == part.size();
}

std::pair<std::string_view, std::string_view> SplitExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

bool DosNameMatches(std::string_view name, std::string_view pattern) {
  const auto [base, extension] = SplitExtension(name);
  const auto [basePattern, extensionPattern] = SplitExtension(pattern);
  return DosPartMatches(base, basePattern) && DosPartMatches(extension, extensionPattern);
}

}  // namespace

bool PatternExists(std::string_view dosPattern) {
  const std::size_t slash = dosPattern.find_last_of("\\/");
  const std::string_view last = slash == std::string_view::npos ? dosPattern : dosPattern.substr(slash + 1);
  if (last.find_first_of("*?") == std::string_view::npos) return PathExists(dosPattern);
  const ResolvedName dir = ResolveName(slash == std::string_view::npos ? "." : dosPattern.substr(0, slash + 1));
  if (dir.error != 0 || !dir.exists) return false;
  DIR* handle = ::opendir(dir.path.c_str());
  if (handle == nullptr) return false;
  bool found = false;
  while (dirent* entry = ::readdir(handle)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != ".." && DosNameMatches(name, last)) {
      found = true;
      break;
    }
  }
  ::closedir(handle);
  return found;
}

bool DirectoryExists(std::string_view dosPath) {
  const ResolvedName name = ResolveName(dosPath);
  struct stat st{};
  return name.error == 0 && ::stat(name.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::int64_t> FileSizeOf(std::string_view dosPath) {
  const ResolvedName name = ResolveName(dosPath);
  struct stat st{};
  if (name.error != 0 || ::stat(name.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return st.st_size;
}

bool DeleteFile(std::string_view dosPath) {
  const ResolvedName name = ResolveName(dosPath);
  return name.error == 0 && name.exists && Sys().unlink(name.path.c_str()) == 0;
}

DosFile::DosFile(int fd, std::string path, bool appendMode, bool created)
    : fd_(fd), path_(std::move(path)), appendMode_(appendMode), created_(created) {}

DosFile::DosFile(DosFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      appendMode_(other.appendMode_),
      created_(other.created_) {}

DosFile& DosFile::operator=(DosFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) Sys().close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    appendMode_ = other.appendMode_;
    created_ = other.created_;
  }
  return *this;
}

DosFile::~DosFile() {
  if (fd_ >= 0) Sys().close(fd_);
}

std::optional<DosFile> DosFile::TryOpen(std::string_view dosPath, OpenMode mode, int* error) {
  const ResolvedName name = ResolveName(dosPath);
  auto fail = [error](int code) {
    if (error != nullptr) *error = code;
    return std::nullopt;
  };
  if (name.error != 0) return fail(name.error);
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::kRead: flags |= O_RDONLY; break;
    case OpenMode::kReadWrite: flags |= O_RDWR; break;
    case OpenMode::kCreate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    case OpenMode::kAppendOrCreate: flags |= O_RDWR | O_CREAT | O_APPEND; break;
    case OpenMode::kReadWriteOrCreate: flags |= O_RDWR | O_CREAT; break;
  }
  const bool writing = mode != OpenMode::kRead;
  // Checked before the open, which would already truncate for kCreate.
  struct stat st{};
  if (writing && name.exists && ::stat(name.path.c_str(), &st) == 0 && ModeDeniesWrite(st)) return fail(rte::kAccessDenied);
  const bool mayCreate = (flags & O_CREAT) != 0;
  bool created = false;
  int fd = -1;
  if (mayCreate && !name.exists) {
    // Exclusive create first, so we know whether this open made the file (header lines go only
    // into a new file); a file made meanwhile by another node is then opened as it is.
    do fd = Sys().open(name.path.c_str(), (flags & ~O_TRUNC) | O_EXCL, 0644);
    while (fd < 0 && errno == EINTR);
    created = fd >= 0;
  }
  if (fd < 0) {
    do fd = Sys().open(name.path.c_str(), flags & ~O_EXCL, 0644);
    while (fd < 0 && errno == EINTR);
  }
  if (fd < 0) return fail(DosErrorFromErrno(errno, false));
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    Sys().close(fd);
    return fail(rte::kAccessDenied);
  }
  if (error != nullptr) *error = 0;
  return DosFile(fd, name.path, mode == OpenMode::kAppendOrCreate, created || mode == OpenMode::kCreate);
}

DosFile DosFile::Open(std::string_view dosPath, OpenMode mode, Where where) {
  int error = 0;
  if (auto file = TryOpen(dosPath, mode, &error)) return std::move(*file);
  throw RunTimeError(error, SiteId(where), "cannot open " + std::string(dosPath));
}

std::optional<DosFile> DosFile::OpenRegular(std::string_view dosPath, OpenMode mode, EntryKind* kind, Where where) {
  const ResolvedName name = ResolveName(dosPath);
  *kind = EntryKind::kMissing;
  if (name.error != 0 || !name.exists) return std::nullopt;
  const bool writing = mode != OpenMode::kRead;
  const RegularFileOpen file = OpenRegularFile(name.path, writing ? FileAccess::kReadWrite : FileAccess::kRead);
  *kind = file.kind;
  if (file.kind != EntryKind::kRegular) return std::nullopt;
  if (file.fd < 0) throw RunTimeError(DosErrorFromErrno(file.error, false), SiteId(where), "cannot open " + name.path);
  DosFile opened(file.fd, name.path, false, false);
  struct stat st{};
  if (writing && ::fstat(file.fd, &st) == 0 && ModeDeniesWrite(st)) FailReadOnly(name.path, where);
  return opened;
}

bool DosFile::StillNamed() const {
  struct stat open{};
  struct stat named{};
  return ::fstat(fd_, &open) == 0 && ::stat(path_.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

std::int64_t DosFile::Size(Where where) const {
  struct stat st{};
  if (::fstat(fd_, &st) != 0) Fail(errno, false, "stat " + path_, where);
  return st.st_size;
}

std::size_t DosFile::ReadSome(std::int64_t offset, std::span<std::uint8_t> out, Where where) const {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = Sys().pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno, false, "read " + path_, where);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

void DosFile::ReadExact(std::int64_t offset, std::span<std::uint8_t> out, Where where) const {
  if (ReadSome(offset, out, where) != out.size())
    throw RunTimeError(rte::kReadPastEof, SiteId(where), "short read of " + path_);
}

Bytes DosFile::ReadAll(Where where) const {
  Bytes out(static_cast<std::size_t>(Size(where)));
  out.resize(ReadSome(0, out, where));
  return out;
}

void DosFile::WriteAt(std::int64_t offset, ByteSpan data, Where where) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = Sys().pwrite(fd_, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno, true, "write " + path_, where);
    }
    if (n == 0) throw RunTimeError(rte::kDiskWrite, SiteId(where), "no progress writing " + path_);
    done += static_cast<std::size_t>(n);
  }
}

void DosFile::Append(ByteSpan data, Where where) {
  if (!appendMode_) {
    WriteAt(Size(where), data, where);
    return;
  }
  // In append mode the kernel puts each write at the true end. A short write would let another
  // node's line in between, so it counts as a failed write.
  ssize_t n;
  do n = Sys().write(fd_, data.data(), data.size());
  while (n < 0 && errno == EINTR);
  if (n < 0) Fail(errno, true, "append " + path_, where);
  if (static_cast<std::size_t>(n) != data.size())
    throw RunTimeError(rte::kDiskWrite, SiteId(where), "short append to " + path_);
}

void DosFile::Append(std::string_view text, Where where) {
  Append(ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), where);
}

void DosFile::Truncate(std::int64_t size, Where where) {
  int rc;
  do rc = Sys().ftruncate(fd_, static_cast<off_t>(size));
  while (rc < 0 && errno == EINTR);
  if (rc < 0) Fail(errno, true, "truncate " + path_, where);
}

void DosFile::Sync(Where where) {
  int rc;
  do rc = Sys().fsync(fd_);
  while (rc < 0 && errno == EINTR);
  if (rc < 0 && errno != EINVAL) Fail(errno, true, "sync " + path_, where);
}

void DosFile::Close(Where where) {
  if (fd_ < 0) return;
  const int fd = std::exchange(fd_, -1);
  if (Sys().close(fd) != 0 && errno != EINTR) Fail(errno, true, "close " + path_, where);
}

Bytes ReadWholeFile(std::string_view dosPath, DosFile::Where where) {
  return DosFile::Open(dosPath, OpenMode::kRead, where).ReadAll(where);
}

namespace {

constexpr std::string_view kTemporaryStart = ".zq";
constexpr std::string_view kTemporaryEnd = ".tmp";
constexpr time_t kStaleTemporarySecs = 60 * 60;

std::string TemporaryName(pid_t pid, unsigned number) {
  return std::string(kTemporaryStart) + std::to_string(pid) + "-" + std::to_string(number) + std::string(kTemporaryEnd);
}

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process that made a temporary file of ours, by its name; nothing for any other name.
std::optional<pid_t> TemporaryFileOwner(std::string_view name) {
  if (!name.starts_with(kTemporaryStart) || !name.ends_with(kTemporaryEnd)) return std::nullopt;
  name = name.substr(kTemporaryStart.size(), name.size() - kTemporaryStart.size() - kTemporaryEnd.size());
  const std::size_t dash = name.find('-');
  if (dash == std::string_view::npos || !AllDigits(name.substr(0, dash)) || !AllDigits(name.substr(dash + 1)) ||
      dash > 9)
    return std::nullopt;
  return static_cast<pid_t>(std::stol(std::string(name.substr(0, dash))));
}

bool ProcessGone(pid_t pid) { return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

std::vector<std::string> RemoveStaleTemporaryFiles(const std::string& dir) {
  std::vector<std::string> removed;
  DIR* handle = ::opendir(dir.empty() ? "." : dir.c_str());
  if (handle == nullptr) return removed;
  const time_t now = ::time(nullptr);
  while (dirent* entry = ::readdir(handle)) {
    const std::optional<pid_t> owner = TemporaryFileOwner(entry->d_name);
    if (!owner || !ProcessGone(*owner)) continue;
    // Looked at and removed through the directory itself: a name swapped in meanwhile for a
    // link elsewhere is never followed.
    struct stat st{};
    if (::fstatat(::dirfd(handle), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (now - st.st_mtime < kStaleTemporarySecs) continue;
    if (::unlinkat(::dirfd(handle), entry->d_name, 0) == 0) removed.emplace_back(entry->d_name);
  }
  ::closedir(handle);
  return removed;
}

bool MayWriteInPlace(std::string_view dosPath) {
  const ResolvedName name = ResolveName(dosPath);
  struct stat st{};
  return name.error == 0 && ::stat(name.path.c_str(), &st) == 0 && !ModeDeniesWrite(st) &&
         ::faccessat(AT_FDCWD, name.path.c_str(), W_OK, AT_EACCESS) == 0;
}

bool MayReplace(std::string_view dosPath) {
  if (!MayWriteInPlace(dosPath)) return false;
  const std::string path = ResolveName(dosPath).path;
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  return ::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

void ReplaceFileAtomically(std::string_view dosPath, ByteSpan bytes, DosFile::Where where) {
  const ResolvedName name = ResolveName(dosPath);
  if (name.error != 0) throw RunTimeError(name.error, SiteId(where), "no directory for " + name.path);
  struct stat old{};
  const bool replacing = ::stat(name.path.c_str(), &old) == 0;
  if (replacing && ModeDeniesWrite(old)) FailReadOnly(name.path, where);
  const std::size_t slash = name.path.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : name.path.substr(0, slash + 1);
  std::random_device entropy;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = dir + TemporaryName(::getpid(), entropy() % 1000000);
    do fd = Sys().open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno != EEXIST) Fail(errno, true, "create " + temp, where);
  }
  if (fd < 0) throw RunTimeError(rte::kDiskWrite, SiteId(where), "no temporary name in " + dir);
  // Written through the descriptor that created it, so nothing else can stand in its place.
  DosFile file(fd, temp, false, true);
  try {
    if (replacing) {
      // The group first: a change of owner or group may clear the set-group-id bit of the mode.
      // Only a group the program belongs to can be set; otherwise the file gets the user's own.
      if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0 && errno != EPERM)
        Fail(errno, true, "chown " + temp, where);
      if (::fchmod(fd, old.st_mode & 07777) != 0) Fail(errno, true, "chmod " + temp, where);
    }
    file.WriteAt(0, bytes, where);
    file.Sync(where);
    file.Close(where);
    if (Sys().rename(temp.c_str(), name.path.c_str()) != 0) Fail(errno, true, "rename " + temp, where);
  } catch (...) {
    Sys().unlink(temp.c_str());
    throw;
  }
}

void ReplaceFileAtomically(std::string_view dosPath, std::string_view bytes, DosFile::Where where) {
  ReplaceFileAtomically(dosPath, ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), where);
}

void RenameOver(std::string_view fromDosPath, std::string_view toDosPath, DosFile::Where where) {
  const ResolvedName from = ResolveName(fromDosPath);
  const ResolvedName to = ResolveName(toDosPath);
  if (from.error != 0 || !from.exists) throw RunTimeError(rte::kFileNotFound, SiteId(where), "cannot rename " + from.path);
  struct stat target{};
  if (::stat(to.path.c_str(), &target) == 0 && ModeDeniesWrite(target)) FailReadOnly(to.path, where);
  if (Sys().rename(from.path.c_str(), to.path.c_str()) != 0) Fail(errno, true, "rename " + from.path, where);
}

TextLineReader::TextLineReader(const DosFile& file) : file_(file) {}

bool TextLineReader::Fill(std::size_t kept) {
  if (ended_) return false;
  constexpr std::size_t kBlock = 64 * 1024;
  std::copy(buffer_.end() - static_cast<std::ptrdiff_t>(kept), buffer_.end(), buffer_.begin());
  buffer_.resize(kept + kBlock);
  std::uint8_t* const block = buffer_.data() + kept;
  std::size_t n = file_.ReadSome(offset_, {block, kBlock});
  offset_ += static_cast<std::int64_t>(n);
  if (const void* eof = std::memchr(block, ascii::kCtrlZ, n)) {
    n = static_cast<std::size_t>(static_cast<const std::uint8_t*>(eof) - block);
    ended_ = true;
  }
  if (n == 0) ended_ = true;
  buffer_.resize(kept + n);
  pos_ = 0;
  freshBlock_ = true;
  return n != 0;
}

std::size_t TextLineReader::LineEnd() const {
  return FindLineEnd({reinterpret_cast<const char*>(buffer_.data()), buffer_.size()}, pos_);
}

void TextLineReader::Keep(std::string_view piece, std::size_t maxLength) {
  const std::size_t room = maxLength - std::min(maxLength, carried_.size());
  carried_.append(piece.substr(0, room));
}

bool TextLineReader::PassOverUnwanted() {
  const std::string_view rest(reinterpret_cast<const char*>(buffer_.data()) + pos_, buffer_.size() - pos_);
  // Only whole lines: one that runs on into the next block is read as it is.
  const std::size_t lastEnd = rest.find_last_of("\r\n");
  if (lastEnd == std::string_view::npos) return false;
  std::size_t firstHit = lastEnd + 1;
  for (const std::string& text : wanted_) {
    const void* hit = ::memmem(rest.data(), firstHit, text.data(), text.size());
    if (hit != nullptr) firstHit = static_cast<std::size_t>(static_cast<const char*>(hit) - rest.data());
  }
  // The last line end before the first hit, which ends the last line that holds none.
  const std::size_t passTo = firstHit > lastEnd ? lastEnd
                             : firstHit == 0    ? std::string_view::npos
                                                : rest.find_last_of("\r\n", firstHit - 1);
  if (passTo == std::string_view::npos) return false;
  pos_ += passTo + 1;
  afterCr_ = rest[passTo] == '\r';
  return true;
}

bool TextLineReader::ToLineStart() {
  for (;;) {
    if (!HasByte()) return false;
    if (std::exchange(afterCr_, false) && buffer_[pos_] == '\n') {
      ++pos_;
      continue;
    }
    if (std::exchange(freshBlock_, false) && !wanted_.empty() && PassOverUnwanted()) continue;
    return true;
  }
}

bool TextLineReader::Next(std::string_view& line, std::size_t maxLength) {
  if (!ToLineStart()) return false;
  bool runsOn = false;
  carried_.clear();
  for (;;) {
    const std::size_t end = LineEnd();
    const std::string_view piece(reinterpret_cast<const char*>(buffer_.data()) + pos_, end - pos_);
    if (end < buffer_.size()) {
      pos_ = end + 1;
      if (buffer_[end] == '\r') {
        // The LF of a CR LF is taken now, or at the next line when it opens the next block.
        if (pos_ < buffer_.size()) {
          if (buffer_[pos_] == '\n') ++pos_;
        } else {
          afterCr_ = true;
        }
      }
      if (!runsOn) {
        line = piece.substr(0, maxLength);
        return true;
      }
      Keep(piece, maxLength);
      line = carried_;
      return true;
    }
    // The block ends inside the line: keep its start and read on.
    Keep(piece, maxLength);
    runsOn = true;
    pos_ = end;
    if (!Fill()) {
      line = carried_;
      return true;
    }
  }
}

std::string_view TextLineReader::Ahead(std::size_t maxLength) {
  if (!ToLineStart()) return {};
  const std::size_t rest = buffer_.size() - pos_;
  // Only a rest that a wanted line with its CR LF could overrun is searched for its LF, so the
  // search stays short whatever the file's lines end in.
  const bool shortRest = rest <= 2 || rest - 2 <= maxLength;
  const bool lineRunsOn = shortRest && std::memchr(buffer_.data() + pos_, '\n', rest) == nullptr;
  if (lineRunsOn) Fill(rest);
  return {reinterpret_cast<const char*>(buffer_.data()) + pos_, buffer_.size() - pos_};
}

void TextLineReader::PassOver(std::size_t n) {
  pos_ += n;
  afterCr_ = n > 0 && buffer_[pos_ - 1] == '\r';
}

bool TextLineReader::Next(std::string& line, std::size_t maxLength) {
  std::string_view view;
  if (!Next(view, maxLength)) return false;
  line.assign(view);
  return true;
}

std::optional<std::vector<std::string>> ReadTextLines(std::string_view dosPath, std::size_t maxLength) {
  auto file = DosFile::TryOpen(dosPath, OpenMode::kRead);
  if (!file) return std::nullopt;
  std::vector<std::string> lines;
  TextLineReader reader(*file);
  std::string line;
  while (reader.Next(line, maxLength)) lines.push_back(line);
  return lines;
}

}  // namespace platform
