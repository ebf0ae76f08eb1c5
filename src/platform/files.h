#pragma once
// DOS-style file access on Linux: names resolved without regard to case, DOS paths with
// backslashes and drive letters, whole-record reads and writes that fail with the run-time error
// numbers of the original, and atomic replacement of small files.
#include <cstdint>
#include <optional>
#include <source_location>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/untrusted_file.h"

namespace platform {

using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;

struct ResolvedName {
  std::string path;     // a Linux path; the existing spelling where a match was found
  bool exists = false;  // the final component exists (file, directory or other entry)
  int error = 0;        // 0, or 3 (path not found) when a directory on the way is missing
};

// Resolves a DOS or Linux path: "\" and "/" both separate, "X:" names the directory in the
// variable ZQ_DRIVE_X, and each component matches an existing entry whose name differs only in
// case. A final component that does not exist keeps the spelling it was given.
ResolvedName ResolveName(std::string_view dosPath);
bool PathExists(std::string_view dosPath);
// True when an entry of the directory matches the last component, which may hold the DOS
// wildcards '*' and '?', matched as the DOS directory search does (name and extension apart,
// without regard to case). Without wildcards it is PathExists.
bool PatternExists(std::string_view dosPattern);
bool DirectoryExists(std::string_view dosPath);
// Size of an existing regular file, or nothing.
std::optional<std::int64_t> FileSizeOf(std::string_view dosPath);
// Removes a file; false when it did not exist or could not be removed.
bool DeleteFile(std::string_view dosPath);

enum class OpenMode {
  kRead,            // existing file, read only
  kReadWrite,       // existing file, read and write
  kCreate,          // create or truncate, read and write (the DOS Rewrite)
  kAppendOrCreate,  // create when missing, never truncate; every write goes to the true end
  kReadWriteOrCreate,  // create when missing, never truncate
};

class DosFile {
 public:
  using Where = std::source_location;

  // A read-only file (its mode gives the program's user no write permission, which counts for root
  // too, as the DOS attribute does) opens for reading only: a writing mode fails with error 5.
  // Opens or throws RunTimeError with the DOS error number.
  static DosFile Open(std::string_view dosPath, OpenMode mode, Where where = Where::current());
  // Opens or returns nothing, with the DOS error number in *error.
  static std::optional<DosFile> TryOpen(std::string_view dosPath, OpenMode mode, int* error = nullptr);
  // Opens an existing file that others may have put at the name (a drop file) for reading (kRead)
  // or for reading and writing (kReadWrite), only when it is a regular file (a symbolic link to
  // one is followed): a FIFO, a device or a directory is never opened, and nothing is returned
  // with *kind telling what stands there. A regular file that does not open throws RunTimeError
  // as Open does.
  static std::optional<DosFile> OpenRegular(std::string_view dosPath, OpenMode mode, EntryKind* kind,
                                            Where where = Where::current());

  DosFile(DosFile&& other) noexcept;
  DosFile& operator=(DosFile&& other) noexcept;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  ~DosFile();

  int Fd() const { return fd_; }
  const std::string& Path() const { return path_; }
  // True when the open created the file (kAppendOrCreate, kReadWriteOrCreate, kCreate).
  bool Created() const { return created_; }
  // True while the file's name still leads to this open file (it was not replaced or removed).
  bool StillNamed() const;

  std::int64_t Size(Where where = Where::current()) const;
  // Reads exactly out.size() bytes at offset; a short read is run-time error 100.
  void ReadExact(std::int64_t offset, std::span<std::uint8_t> out, Where where = Where::current()) const;
  // Reads up to out.size() bytes at offset; returns how many were read (0 at the end).
  std::size_t ReadSome(std::int64_t offset, std::span<std::uint8_t> out, Where where = Where::current()) const;
  Bytes ReadAll(Where where = Where::current()) const;
  // Writes all bytes at offset; a failed or short write is run-time error 101.
  void WriteAt(std::int64_t offset, ByteSpan data, Where where = Where::current());
  // Writes all bytes at the end of the file in one call where the file is in append mode.
  void Append(ByteSpan data, Where where = Where::current());
  void Append(std::string_view text, Where where = Where::current());
  void Truncate(std::int64_t size, Where where = Where::current());
  void Sync(Where where = Where::current());
  // Closes now, reporting a failed close as run-time error 101.
  void Close(Where where = Where::current());

 private:
  friend void ReplaceFileAtomically(std::string_view, ByteSpan, Where);
  DosFile(int fd, std::string path, bool appendMode, bool created);
  int fd_ = -1;
  std::string path_;
  bool appendMode_ = false;
  bool created_ = false;
};

// Reads a whole file, throwing RunTimeError when it cannot be opened or read.
Bytes ReadWholeFile(std::string_view dosPath, DosFile::Where where = DosFile::Where::current());

// True when the existing file may be written where it stands: its mode grants the program's user
// write permission (the read-only attribute, which counts for root too) and the system lets it
// write there (no read-only filesystem).
bool MayWriteInPlace(std::string_view dosPath);
// True when the existing file may also be replaced (ReplaceFileAtomically): it may be written and
// a temporary file may be made and renamed in its directory.
bool MayReplace(std::string_view dosPath);

// Replaces the file at dosPath (keeping the spelling of an existing file) with bytes: they go to a
// temporary file in the same directory, are flushed to disk, and the temporary file is renamed over
// the old one, so a crash or a full disk leaves either the old content or the new one. The new
// file keeps the old one's mode and, where the program may set it, its group. A read-only file is
// not replaced: run-time error 5, as DOS refuses to write it.
void ReplaceFileAtomically(std::string_view dosPath, ByteSpan bytes,
                           DosFile::Where where = DosFile::Where::current());
void ReplaceFileAtomically(std::string_view dosPath, std::string_view bytes,
                           DosFile::Where where = DosFile::Where::current());

// Removes from dir the temporary files of ReplaceFileAtomically (".zq<pid>-<n>.tmp", nothing
// else) that a process killed between their creation and their rename left: only where that
// process is gone and the file has not changed for an hour, since a process of another node (or
// of another system sharing the directory) may still be writing one. Returns the names removed.
std::vector<std::string> RemoveStaleTemporaryFiles(const std::string& dir);

// Renames one existing file over another in the same directory in one step (both names resolved
// as DOS names); run-time error 5 when the target is read-only.
void RenameOver(std::string_view fromDosPath, std::string_view toDosPath,
                DosFile::Where where = DosFile::Where::current());

// Reads DOS text lines from a file in large blocks: a line ends at CR LF, LF or CR (the end is not
// part of the line) and the text ends at a ^Z (1Ah) or at the end of the file.
class TextLineReader {
 public:
  explicit TextLineReader(const DosFile& file);
  // The next line, cut to maxLength characters (the rest of a longer line is skipped); false when
  // no line is left. The view is of the reader's block and holds until the next call.
  bool Next(std::string_view& line, std::size_t maxLength = SIZE_MAX);
  bool Next(std::string& line, std::size_t maxLength = SIZE_MAX);
  // Lets the reader leave out lines that hold none of the texts, for a reader that looks only for
  // lines holding one: a text search of the block passes over the lines before the first that
  // holds one, instead of handing them out one by one.
  void SkipLinesWithout(std::span<const std::string> texts) { wanted_.assign(texts.begin(), texts.end()); }
  // The rest of the block read last, from the start of the next line, for a reader that takes
  // many whole lines at once; empty when no line is left. A line of up to maxLength characters
  // that runs on into the next block is first read on into it, so that it comes whole. It holds
  // until the next call.
  std::string_view Ahead(std::size_t maxLength);
  // Moves on past the first n bytes of Ahead(), which end with a line end.
  void PassOver(std::size_t n);

 private:
  // Reads the next block, behind the last `kept` bytes of the one before.
  bool Fill(std::size_t kept = 0);
  // Moves to the start of the next line; false when no line is left.
  bool ToLineStart();
  // Passes over the whole lines of the block before the first one that may hold a wanted text;
  // false when there were none to pass over.
  bool PassOverUnwanted();
  bool HasByte() { return pos_ < buffer_.size() || Fill(); }
  // Where the line at pos_ ends in the block: its CR or LF, or the end of the block.
  std::size_t LineEnd() const;
  void Keep(std::string_view piece, std::size_t maxLength);

  const DosFile& file_;
  std::int64_t offset_ = 0;
  Bytes buffer_;  // the block read last, cut at a ^Z
  std::size_t pos_ = 0;
  bool afterCr_ = false;  // the last line ended at a CR, so an LF next belongs to it
  bool ended_ = false;    // no block follows: the end of the file or a ^Z was reached
  bool freshBlock_ = false;  // the block was read since the last pass over unwanted lines
  std::string carried_;   // a line that runs on from one block into the next
  std::vector<std::string> wanted_;
};

// All lines of a text file, each cut to maxLength; nothing when the file cannot be opened.
std::optional<std::vector<std::string>> ReadTextLines(std::string_view dosPath,
                                                      std::size_t maxLength = SIZE_MAX);

}  // namespace platform
