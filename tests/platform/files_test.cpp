#include "platform/files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/run_error.h"
#include "platform/syscalls.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

using testsupport::ScopedEnv;
using testsupport::TempDir;

class FilesTest : public ::testing::Test {
 protected:
  FilesTest() {
    std::filesystem::create_directories(dir.File("ra/Sem"));
    dir.Write("ra/exitinfo.bbs", "x");
  }
  TempDir dir;
};

TEST_F(FilesTest, ResolvesEachComponentWithoutRegardToCase) {
  struct Case {
    std::string given;
    std::string found;
    bool exists;
  };
  const Case cases[] = {
      {"RA/EXITINFO.BBS", "ra/exitinfo.bbs", true},
      {"RA\\SEM\\", "ra/Sem", true},
      {"ra\\sem\\NODE1.RA", "ra/Sem/NODE1.RA", false},  // a new file keeps the spelling it was given
      {"Ra/./sEm", "ra/./Sem", true},
      // Spelled as on disk, or only the last component differs: the same as the full walk gives.
      {"ra/Sem", "ra/Sem", true},
      {"ra//Sem/", "ra/Sem", true},
      {"ra/Sem/../exitinfo.bbs", "ra/Sem/../exitinfo.bbs", true},
      {"ra/EXITINFO.BBS", "ra/exitinfo.bbs", true},
      {"ra/Sem/new.txt", "ra/Sem/new.txt", false},
      {"ra/exitinfo.bbs/..", "ra/exitinfo.bbs/..", false},
      {"ra/sem/..", "ra/Sem/..", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    const ResolvedName name = ResolveName(dir.Path() + c.given);
    EXPECT_EQ(name.error, 0);
    EXPECT_EQ(name.path, dir.File(c.found));
    EXPECT_EQ(name.exists, c.exists);
  }
}

TEST_F(FilesTest, MissingDirectoryOnTheWayIsPathNotFound) {
  const ResolvedName name = ResolveName(dir.Path() + "NOPE\\TELVER.OK");
  EXPECT_EQ(name.error, rte::kPathNotFound);
  EXPECT_FALSE(name.exists);
  int error = 0;
  EXPECT_FALSE(DosFile::TryOpen(dir.Path() + "NOPE\\TELVER.OK", OpenMode::kAppendOrCreate, &error));
  EXPECT_EQ(error, rte::kPathNotFound);
}

TEST_F(FilesTest, DriveLetterNamesTheDirectoryOfItsVariable) {
  const ScopedEnv drive("ZQ_DRIVE_C", dir.Path() + "ra");
  EXPECT_EQ(ResolveName("C:\\SEM").path, dir.File("ra/Sem"));
  EXPECT_EQ(ResolveName("c:\\exitinfo.BBS").path, dir.File("ra/exitinfo.bbs"));
  EXPECT_TRUE(DirectoryExists("C:\\"));
  const ScopedEnv unmapped("ZQ_DRIVE_D", std::nullopt);
  EXPECT_EQ(ResolveName("D:\\RA").error, rte::kPathNotFound);
  EXPECT_FALSE(DirectoryExists("D:\\"));
}

TEST_F(FilesTest, AppendOrCreateNeverTruncatesAndTellsWhetherItCreated) {
  const std::string path = dir.File("TELVER.OK");
  {
    DosFile first = DosFile::Open(path, OpenMode::kAppendOrCreate);
    EXPECT_TRUE(first.Created());
    first.Append("one\r\n");
  }
  {
    DosFile second = DosFile::Open(path, OpenMode::kAppendOrCreate);
    EXPECT_FALSE(second.Created());
    second.Append("two\r\n");
  }
  EXPECT_EQ(dir.Read("TELVER.OK"), "one\r\ntwo\r\n");
  // Another spelling of the same name finds the same file.
  DosFile(DosFile::Open(dir.File("telver.ok"), OpenMode::kAppendOrCreate)).Append("three\r\n");
  EXPECT_EQ(dir.Read("TELVER.OK"), "one\r\ntwo\r\nthree\r\n");
}

TEST_F(FilesTest, OpenFailuresCarryTheDosErrorNumber) {
  int error = 0;
  EXPECT_FALSE(DosFile::TryOpen(dir.File("missing"), OpenMode::kRead, &error));
  EXPECT_EQ(error, rte::kFileNotFound);
  EXPECT_FALSE(DosFile::TryOpen(dir.File("ra"), OpenMode::kRead, &error));
  EXPECT_EQ(error, rte::kAccessDenied);
  try {
    DosFile::Open(dir.File("missing"), OpenMode::kReadWrite);
    FAIL() << "no fault";
  } catch (const RunTimeError& fault) {
    EXPECT_EQ(fault.Code(), rte::kFileNotFound);
  }
}

// A file whose mode gives the program's user no write permission is read-only, as the DOS
// attribute is, also for root: opening it for writing and replacing it both fail with error 5 and
// leave it as it was; reading it works.
TEST_F(FilesTest, AReadOnlyFileIsNeitherWrittenNorReplaced) {
  dir.Write("DORINFO1.DEF", "old\r\n");
  const std::string path = dir.File("DORINFO1.DEF");
  ::chmod(path.c_str(), 0444);
  for (const OpenMode mode : {OpenMode::kReadWrite, OpenMode::kAppendOrCreate, OpenMode::kReadWriteOrCreate, OpenMode::kCreate}) {
    int error = 0;
    EXPECT_FALSE(DosFile::TryOpen(path, mode, &error));
    EXPECT_EQ(error, rte::kAccessDenied);
  }
  EXPECT_TRUE(DosFile::TryOpen(path, OpenMode::kRead));
  try {
    ReplaceFileAtomically(path, std::string_view("new\r\n"));
    FAIL() << "a read-only file was replaced";
  } catch (const RunTimeError& fault) {
    EXPECT_EQ(fault.Code(), rte::kAccessDenied);
  }
  EXPECT_EQ(dir.Read("DORINFO1.DEF"), "old\r\n");
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    EXPECT_FALSE(entry.path().string().ends_with(".tmp")) << entry.path();
  ::chmod(path.c_str(), 0644);
  EXPECT_TRUE(DosFile::TryOpen(path, OpenMode::kReadWrite)) << "writable again with its write permission";
}

// MayWriteInPlace and MayReplace say beforehand what a write would meet: the read-only attribute
// (the mode's write bit, for root too) or a directory in which no file can be made. Root passes
// every directory check, so that part is shown only to an ordinary user.
TEST_F(FilesTest, WriteAccessIsKnownBeforeTheWrite) {
  dir.Write("open.def", "x");
  dir.Write("ro.def", "x");
  ::chmod(dir.File("ro.def").c_str(), 0444);
  EXPECT_TRUE(MayWriteInPlace(dir.File("OPEN.DEF")));
  EXPECT_TRUE(MayReplace(dir.File("open.def")));
  EXPECT_FALSE(MayWriteInPlace(dir.File("ro.def")));
  EXPECT_FALSE(MayReplace(dir.File("ro.def")));
  EXPECT_FALSE(MayWriteInPlace(dir.File("missing.def")));
  if (::geteuid() == 0) return;
  std::filesystem::create_directory(dir.File("shut"));
  dir.Write("shut/in.def", "x");
  ::chmod(dir.File("shut").c_str(), 0555);
  EXPECT_TRUE(MayWriteInPlace(dir.File("shut/in.def")));
  EXPECT_FALSE(MayReplace(dir.File("shut/in.def")));
  ::chmod(dir.File("shut").c_str(), 0755);
}

// Temporary files of a rewrite that a killed process left are removed once that process is gone
// and an hour has passed; everything else of a like name stays.
TEST_F(FilesTest, StaleTemporaryFilesOfEndedProcessesAreRemoved) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);
  const std::string gone = std::to_string(child);
  const std::string alive = std::to_string(::getpid());
  auto make = [this](const std::string& name, int ageSecs) {
    dir.Write(name, "part");
    const timespec times[2] = {{::time(nullptr) - ageSecs, 0}, {::time(nullptr) - ageSecs, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.File(name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  };
  make(".zq" + gone + "-17.tmp", 2 * 3600);          // removed
  make(".zq" + gone + "-18.tmp", 10 * 60);           // too recent
  make(".zq" + alive + "-19.tmp", 2 * 3600);         // its process still runs
  make("zq" + gone + "-20.tmp", 2 * 3600);           // not the name of ours
  make(".zq" + gone + "-21.tmp.keep", 2 * 3600);
  make(".zq" + gone + "x-22.tmp", 2 * 3600);
  make("DORINFO1.DEF", 2 * 3600);
  std::filesystem::create_directory(dir.File(".zq" + gone + "-23.tmp"));
  std::filesystem::create_symlink(dir.File("DORINFO1.DEF"), dir.File(".zq" + gone + "-24.tmp"));
  EXPECT_EQ(RemoveStaleTemporaryFiles(dir.Path()), std::vector<std::string>{".zq" + gone + "-17.tmp"});
  EXPECT_FALSE(dir.Exists(".zq" + gone + "-17.tmp"));
  for (const std::string& kept : {".zq" + gone + "-18.tmp", ".zq" + alive + "-19.tmp", "zq" + gone + "-20.tmp",
                                  ".zq" + gone + "-21.tmp.keep", ".zq" + gone + "x-22.tmp", ".zq" + gone + "-23.tmp",
                                  ".zq" + gone + "-24.tmp", std::string("DORINFO1.DEF")})
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(dir.File(kept)))) << kept;
}

// The replaced file keeps the old one's mode and, where the program may set it, its group.
TEST_F(FilesTest, AReplacedFileKeepsItsModeAndGroup) {
  gid_t groups[64];
  const int count = ::getgroups(64, groups);
  gid_t other = ::getegid();
  for (int i = 0; i < count; ++i)
    if (groups[i] != ::getegid()) other = groups[i];
  if (::geteuid() == 0) other = ::getegid() == 1 ? 2 : 1;  // root may give a file any group
  const std::string path = dir.File("TELVER.CFG");
  dir.Write("TELVER.CFG", "old");
  ::chmod(path.c_str(), 0620);
  ASSERT_EQ(::chown(path.c_str(), static_cast<uid_t>(-1), other), 0);
  ReplaceFileAtomically(path, std::string_view("new"));
  struct stat st{};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(dir.Read("TELVER.CFG"), "new");
  EXPECT_EQ(st.st_mode & 07777, 0620u);
  EXPECT_EQ(st.st_gid, other);
}

using WriteCall = ssize_t (*)(int, const void*, size_t);

// The real system calls with write replaced.
Syscalls WithWrite(WriteCall write) {
  Syscalls table = RealSyscalls();
  table.write = write;
  return table;
}

int interruptsLeft = 0;

TEST_F(FilesTest, WriteFaultsAreDiskWriteErrorsAndInterruptsAreRetried) {
  DosFile file = DosFile::Open(dir.File("LOG"), OpenMode::kAppendOrCreate);
  {
    const ScopedSyscalls diskFull(WithWrite([](int, const void*, size_t) -> ssize_t {
      errno = ENOSPC;
      return -1;
    }));
    try {
      file.Append("line\r\n");
      FAIL() << "no fault";
    } catch (const RunTimeError& fault) {
      EXPECT_EQ(fault.Code(), rte::kDiskWrite);
    }
  }
  {
    // A short append would let another node's line in between: it is a fault, not a retry.
    const ScopedSyscalls shortWrite(WithWrite([](int fd, const void* data, size_t) { return ::write(fd, data, 2); }));
    EXPECT_THROW(file.Append("line\r\n"), RunTimeError);
  }
  {
    interruptsLeft = 2;
    const ScopedSyscalls interrupted(WithWrite([](int fd, const void* data, size_t n) -> ssize_t {
      if (interruptsLeft-- > 0) {
        errno = EINTR;
        return -1;
      }
      return ::write(fd, data, n);
    }));
    file.Append("whole\r\n");
  }
  EXPECT_EQ(dir.Read("LOG"), "liwhole\r\n");
}

TEST_F(FilesTest, ShortReadOfARecordIsReadPastEndOfFile) {
  dir.Write("REC", "abc");
  const DosFile file = DosFile::Open(dir.File("REC"), OpenMode::kRead);
  std::uint8_t record[4];
  try {
    file.ReadExact(0, record);
    FAIL() << "no fault";
  } catch (const RunTimeError& fault) {
    EXPECT_EQ(fault.Code(), rte::kReadPastEof);
  }
}

TEST_F(FilesTest, TextLinesEndAtAnyDosLineEndAndStopAtCtrlZ) {
  dir.Write("LIST", "crlf\r\nlf\ncr\rlast\r\n\r\nafter-empty\x1Aignored\r\n");
  const auto lines = ReadTextLines(dir.File("list"));
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, (std::vector<std::string>{"crlf", "lf", "cr", "last", "", "after-empty"}));
  const auto cut = ReadTextLines(dir.File("LIST"), 2);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->front(), "cr");
  EXPECT_EQ(cut->size(), 6u);
  EXPECT_FALSE(ReadTextLines(dir.File("NONE")));
}

// What the reader must find, byte by byte: the lines of text up to its first ^Z.
std::vector<std::string> LinesOneByteAtATime(std::string_view text, std::size_t maxLength) {
  std::vector<std::string> lines;
  std::string line;
  bool inLine = false;
  for (std::size_t i = 0; i < text.size() && text[i] != '\x1a'; ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      inLine = false;
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      continue;
    }
    if (line.size() < maxLength) line.push_back(c);
    inLine = true;
  }
  if (inLine) lines.push_back(line);
  return lines;
}

constexpr std::size_t kReadBlock = 64 * 1024;

// A line ending in CR as the last byte of the first block the reader reads, its LF first in the
// second; a line longer than a block; lines of every length and ending after them; "tail" and a
// ^Z in the fourth block.
std::string LinesAcrossTheReadBlocks() {
  std::string text = std::string(kReadBlock - 1, 'a') + "\r\n";
  text += std::string(kReadBlock + 10, 'b') + "\n";
  const char* ends[] = {"\r\n", "\n", "\r", "\r\r\n"};
  for (int i = 0; text.size() < 3 * kReadBlock + 500; ++i) text += std::string(i % 300, 'c' + i % 20) + ends[i % 4];
  return text + "tail\x1a" + std::string(kReadBlock, 'z') + "\r\n";
}

TEST_F(FilesTest, TextLinesThatRunAcrossTheReadBlocks) {
  const std::string text = LinesAcrossTheReadBlocks();
  dir.Write("BIG", text);
  for (const std::size_t maxLength : {std::size_t{20}, std::size_t{255}, SIZE_MAX}) {
    SCOPED_TRACE(maxLength);
    const auto lines = ReadTextLines(dir.File("BIG"), maxLength);
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, LinesOneByteAtATime(text, maxLength));
    EXPECT_EQ(lines->back(), std::string("tail").substr(0, maxLength));
  }
  // The same reader hands out views of its block: each holds until the next line.
  const DosFile file = DosFile::Open(dir.File("BIG"), OpenMode::kRead);
  TextLineReader reader(file);
  std::string_view view;
  std::size_t count = 0;
  while (reader.Next(view, 255)) ++count;
  EXPECT_EQ(count, LinesOneByteAtATime(text, 255).size());
}

// Whole lines passed over in the block, in turn with lines read one by one, as the text-file
// display takes them: a line passed over up to its CR at the end of a block leaves its LF,
// first in the next block, to be passed over too.
TEST_F(FilesTest, WholeLinesPassedOverInTurnWithLinesReadOneByOne) {
  const std::string text = LinesAcrossTheReadBlocks();
  dir.Write("BIG", text);
  const DosFile file = DosFile::Open(dir.File("BIG"), OpenMode::kRead);
  TextLineReader reader(file);
  std::vector<std::string> lines;
  for (int turn = 0;; ++turn) {
    const std::string_view ahead = reader.Ahead(255);
    const std::size_t end = ahead.find_first_of("\r\n");
    if (turn % 2 == 0 && end != std::string_view::npos) {
      const bool crLf = ahead[end] == '\r' && end + 1 < ahead.size() && ahead[end + 1] == '\n';
      lines.emplace_back(ahead.substr(0, end));
      reader.PassOver(end + (crLf ? 2 : 1));
      continue;
    }
    std::string_view line;
    if (!reader.Next(line)) break;
    lines.emplace_back(line);
  }
  EXPECT_EQ(lines, LinesOneByteAtATime(text, SIZE_MAX));
  EXPECT_TRUE(reader.Ahead(255).empty());
}

// A line that runs on from one read block into the next comes whole ahead when it is no longer
// than the lines wanted; a longer one is still read whole one by one.
TEST_F(FilesTest, ALineRunningOnIntoTheNextBlockComesWholeAheadWhenShort) {
  for (const std::size_t length : {std::size_t{16}, std::size_t{255}, std::size_t{256}}) {
    SCOPED_TRACE(length);
    const std::string first = std::string(kReadBlock - 8, 'a') + "\r\n";
    const std::string second = std::string(length, 'b') + "\r\n";
    dir.Write("RUNSON", first + second + "last\r\n");
    const DosFile file = DosFile::Open(dir.File("RUNSON"), OpenMode::kRead);
    TextLineReader reader(file);
    reader.PassOver(reader.Ahead(255).find('\n') + 1);
    const std::string_view ahead = reader.Ahead(255);
    if (length <= 255) {
      EXPECT_EQ(ahead.substr(0, second.size()), second);
    }
    std::string_view line;
    ASSERT_TRUE(reader.Next(line));
    EXPECT_EQ(line, second.substr(0, length));
    ASSERT_TRUE(reader.Next(line));
    EXPECT_EQ(line, "last");
  }
}

TEST(DosErrors, ErrnoMapsToTheRunTimeNumbers) {
  struct Case {
    int err;
    bool writing;
    int code;
  };
  const Case cases[] = {
      {ENOENT, false, 2}, {ENOTDIR, false, 3}, {EMFILE, false, 4}, {EACCES, false, 5}, {EPERM, true, 5},
      {EBADF, false, 6},  {EIO, false, 100},   {EIO, true, 101},   {ENOSPC, true, 101}, {EROFS, true, 150},
      // A log that cannot be opened for appending on a full disk is a write fault, not a read.
      {ENOSPC, false, 101}, {EDQUOT, false, 101}, {EFBIG, false, 101},
  };
  for (const Case& c : cases) EXPECT_EQ(DosErrorFromErrno(c.err, c.writing), c.code) << c.err;
}

}  // namespace
}  // namespace platform
