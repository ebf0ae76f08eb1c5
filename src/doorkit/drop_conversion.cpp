#include "doorkit/drop_conversion.h"

#include <optional>
#include <string>
#include <utility>

#include "doorkit/debug_log.h"
#include "doorkit/exit_codes.h"
#include "doorkit/session.h"
#include "doorkit/strings.h"
#include "exitconv/exit_info_layout.h"
#include "platform/files.h"
#include "platform/run_error.h"

namespace doorkit {
namespace {

using exitconv::ExitInfoLayout;

// The names and texts of one older layout in the conversion log.
struct OlderLayout {
  ExitInfoLayout layout;
  BbsType bbs;
  const char* product;    // "RA", "QBBS"
  const char* version;    // "1.10"
  const char* extension;  // of the saved copy
  const char* createVerb;  // in the error line for the saved copy and the new file
};

// In the order in which the saved copies are looked for at exit.
constexpr OlderLayout kOlderLayouts[] = {
    {ExitInfoLayout::kRemoteAccess110, BbsType::kRemoteAccess110, "RA", "1.10", "110", " Trying To Create "},
    {ExitInfoLayout::kQuickBbs275, BbsType::kQuickBbs275, "QBBS", "2.75", "275", " Trying To Open "},
    {ExitInfoLayout::kQuickBbs276, BbsType::kQuickBbs276, "QBBS", "2.76", "276", " Trying To Open "},
};

const OlderLayout& Describe(ExitInfoLayout layout) {
  for (const OlderLayout& older : kOlderLayouts)
    if (older.layout == layout) return older;
  platform::RaiseRunTimeError(platform::rte::kRangeCheck, "not an older EXITINFO layout");
}

std::string Label(const OlderLayout& older) { return std::string(older.product) + " " + older.version; }

void ConversionLog(std::string_view text) { DebugLogWithPrefix(" * ", text); }

// A failed step: its conversion-log line "Error " + code + verb + file, and the same for the
// error log, with the site of the run-time error behind it where there was one.
platform::EndCause StepFailure(int code, std::string_view verb, const std::string& dir, std::string_view fileText,
                               std::optional<std::uint32_t> site = std::nullopt) {
  platform::EndCause cause{TrimLeft(verb) + dir + std::string(fileText), code, site};
  ConversionLog("Error " + std::to_string(code) + std::string(verb) + dir + std::string(fileText));
  return cause;
}

[[noreturn]] void FailStep(platform::EndCause cause) { platform::Halt(exit_code::kExitInfoMissing, std::move(cause)); }

// The drop-file directory with its trailing separator, or empty for the current directory.
std::string DropDirectory() {
  std::string dir = Session().DropDir;
  if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';
  return dir;
}

// Reads the first `size` bytes of a file; nothing, with the failed step in *failure, when the
// file cannot be opened or is shorter.
std::optional<platform::Bytes> ReadRecord(const std::string& name, std::size_t size, const std::string& dir,
                                          std::string_view fileText, std::string_view readingLine,
                                          platform::EndCause* failure) {
  // Only a regular file is opened: a FIFO or a device in its place would block or raise a line.
  platform::EntryKind kind{};
  std::optional<platform::DosFile> file;
  int error = platform::rte::kFileNotFound;
  try {
    file = platform::DosFile::OpenRegular(name, platform::OpenMode::kRead, &kind);
    if (kind != platform::EntryKind::kMissing) error = platform::rte::kAccessDenied;
  } catch (const platform::RunTimeError& e) {
    error = e.Code();
  }
  if (!file) {
    *failure = StepFailure(error, " Trying To Open ", dir, fileText);
    return std::nullopt;
  }
  ConversionLog(readingLine);
  platform::Bytes record(size);
  try {
    if (file->ReadSome(0, record) == size) return record;
  } catch (const platform::RunTimeError& e) {
    *failure = StepFailure(e.Code(), " Trying To Read ", dir, fileText, e.Site());
    return std::nullopt;
  }
  *failure = StepFailure(platform::rte::kReadPastEof, " Trying To Read ", dir, fileText);
  return std::nullopt;
}

platform::Bytes ReadOrFail(const std::string& name, std::size_t size, const std::string& dir,
                           std::string_view fileText) {
  platform::EndCause failure;
  auto record = ReadRecord(name, size, dir, fileText, "Reading...", &failure);
  if (!record) FailStep(std::move(failure));
  return std::move(*record);
}

// Writes a whole file under a temporary name, flushes it and renames it over the old one, so the
// file is never missing or cut short; a failure is the step's error line.
std::optional<platform::EndCause> Replace(const std::string& name, platform::ByteSpan bytes, std::string_view verb,
                                          const std::string& dir, std::string_view fileText) {
  try {
    platform::ReplaceFileAtomically(name, bytes);
    return std::nullopt;
  } catch (const platform::RunTimeError& e) {
    return StepFailure(e.Code(), verb, dir, fileText, e.Site());
  }
}

// Saves the bulletin board's record and puts the RemoteAccess 2.00 record in its place. The
// saved copy is on disk before EXITINFO.BBS changes, so the bulletin board's data survive any
// failure in one file or the other.
void ConvertIn(const OlderLayout& older, const std::string& dir) {
  const std::string exitInfoName = dir + "EXITINFO.BBS";
  const std::string savedText = std::string("EXITINFO.") + older.extension;
  ConversionLog("Opening " + Label(older) + " ExitInfo.Bbs");
  const platform::Bytes old = ReadOrFail(exitInfoName, exitconv::RecordSize(older.layout), dir, "EXITINFO.BBS");

  ConversionLog("Creating " + dir + savedText + " (BackUp)");
  if (auto failure = Replace(dir + savedText, old, older.createVerb, dir, savedText + "  (Temp File)"))
    FailStep(std::move(*failure));
  // The old file goes when the new one is renamed over it.
  ConversionLog("Deleting " + dir + "EXITINFO.BBS");
  ConversionLog("Transfering " + Label(older) + " Data to RA 2.00 Format");
  const exitconv::ExitInfoRec converted = exitconv::ConvertToExitInfo(older.layout, old);
  ConversionLog("Creating " + dir + "EXITINFO.BBS");
  if (auto failure = Replace(exitInfoName, converted.Bytes(), older.createVerb, dir, "EXITINFO.BBS  (RA 2.00)")) {
    // EXITINFO.BBS stays as the board wrote it, so its copy would only be left lying about.
    platform::DeleteFile(dir + savedText);
    FailStep(std::move(*failure));
  }
  ConversionLog("Finished");
}

// The way back that needs no new disk space: the saved copy already has the board's size, so the
// rebuilt record is written over it in place and the copy is renamed over EXITINFO.BBS, which
// stays whole in the door's layout until that last step.
std::optional<platform::EndCause> WriteBackInPlace(const std::string& savedName, const std::string& exitInfoName,
                                                   platform::ByteSpan rebuilt, const std::string& dir,
                                                   const std::string& savedText) {
  ConversionLog("Writing over " + dir + savedText + " in place");
  try {
    platform::DosFile saved = platform::DosFile::Open(savedName, platform::OpenMode::kReadWrite);
    saved.WriteAt(0, rebuilt);
    saved.Sync();
    saved.Close();
  } catch (const platform::RunTimeError& e) {
    return StepFailure(e.Code(), " Trying To Write ", dir, savedText, e.Site());
  }
  ConversionLog("Renaming " + dir + savedText + " to EXITINFO.BBS");
  try {
    platform::RenameOver(savedName, exitInfoName);
  } catch (const platform::RunTimeError& e) {
    return StepFailure(e.Code(), " Trying To Rename ", dir, savedText, e.Site());
  }
  return std::nullopt;
}

// Rebuilds EXITINFO.BBS in the older layout from the saved copy and the current record, then
// deletes the saved copy. When the rebuilt file cannot be written beside the old one for want of
// disk space, it is written over the saved copy instead.
ConversionBack ConvertBack(const OlderLayout& older, const std::string& dir) {
  const std::string exitInfoName = dir + "EXITINFO.BBS";
  const std::string savedName = dir + "EXITINFO." + older.extension;
  const std::string savedText = std::string("ExitInfo.") + older.extension;
  ConversionBack result;
  ConversionLog("Opening " + Label(older) + " " + savedText);
  const auto saved = ReadRecord(savedName, exitconv::RecordSize(older.layout), dir, savedText, "Reading...", &result.problem);
  if (!saved) return {true, result.problem};
  ConversionLog("Opening " + dir + "EXITINFO.BBS");
  const auto current = ReadRecord(exitInfoName, exitconv::kExitInfoSize, dir, "EXITINFO.BBS  (RA 2.00)", "Reading",
                                  &result.problem);
  if (!current) return {true, result.problem};

  ConversionLog("Deleting " + dir + "EXITINFO.BBS");
  ConversionLog("Transfering RA 2.00 Data back to " + Label(older) + " Format");
  const platform::Bytes rebuilt =
      exitconv::ConvertFromExitInfo(older.layout, *saved, exitconv::ExitInfoRec::FromBytes(*current));
  ConversionLog("Creating " + dir + "EXITINFO.BBS");
  ConversionLog("Writing");
  if (auto failure = Replace(exitInfoName, rebuilt, " Trying To Open ", dir, "EXITINFO.BBS  (" + Label(older) + ")")) {
    // Only a disk without room calls for the other way; a file the door may not write stays.
    if (failure->error != platform::rte::kDiskWrite) return {true, std::move(*failure)};
    result.problem = std::move(*failure);
    if (auto fallbackFailure = WriteBackInPlace(savedName, exitInfoName, rebuilt, dir, savedText))
      return {true, std::move(*fallbackFailure)};
    result.problem.step += ", written over " + dir + savedText + " instead";
    ConversionLog("Finished");
    return result;
  }
  ConversionLog("Deleting " + dir + "Exitinfo." + older.extension);
  if (!platform::DeleteFile(savedName)) ConversionLog("Error Deleting " + dir + "Exitinfo." + older.extension);
  ConversionLog("Finished");
  return result;
}

}  // namespace

void ConvertDropFileIn() {
  DoorSession& s = Session();
  const std::string dir = DropDirectory();
  ConversionLog("ExitInfo.BBS Conversion Routines");
  const std::string exitInfoName = dir + "EXITINFO.BBS";
  if (!platform::PathExists(exitInfoName)) {
    ConversionLog(dir + "ExitInfo.BBS" + " Not Found!");
    platform::Halt(exit_code::kExitInfoMissing);
  }
  const auto size = platform::FileSizeOf(exitInfoName);
  const auto layout = size ? exitconv::LayoutOfSize(*size) : std::nullopt;
  if (!layout) return;
  if (*layout == ExitInfoLayout::kRemoteAccess200) {
    ConversionLog("RA V2.00 Exitinfo.bbs - No Change Required");
    s.Bbs = BbsType::kRemoteAccess200;
    return;
  }
  const OlderLayout& older = Describe(*layout);
  ConversionLog(std::string(older.product) + " V" + older.version + " Exitinfo.bbs found - Converting to RA 2.00");
  ConvertIn(older, dir);
  s.DropFileConverted = true;
  s.ConvertedFrom = older.bbs;
  if (older.bbs == BbsType::kQuickBbs276) ConversionLog("QBBS276 := True;");
  s.Bbs = older.bbs;
}

ConversionBack ConvertDropFileBack() {
  DoorSession& s = Session();
  ConversionBack result;
  if (!s.DropFileConverted) return result;
  const std::string dir = DropDirectory();
  ConversionLog("ExitInfo.BBS Conversion Routines");
  for (const OlderLayout& older : kOlderLayouts) {
    const std::string savedText = std::string("ExitInfo.") + older.extension;
    const bool present = platform::PathExists(dir + "EXITINFO." + older.extension);
    if (older.bbs != s.ConvertedFrom) {
      // A copy left by an earlier run that did not end: it describes another file, so it is
      // neither used nor deleted.
      if (present) ConversionLog("Leaving " + dir + savedText + " alone: not saved by this run");
      continue;
    }
    if (!present) {
      ConversionLog(dir + savedText + " Not Found!");
      continue;
    }
    result = ConvertBack(older, dir);
  }
  // A file that could not be converted back is still in the door's layout.
  s.DropFileConverted = result.failed;
  return result;
}

}  // namespace doorkit
