#include "doorkit/drop_conversion.h"

#include <string>

#include "doorkit/debug_log.h"
#include "doorkit/session.h"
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

[[noreturn]] void FailStep(int code, std::string_view verb, const std::string& dir, std::string_view fileText) {
  ConversionLog("Error " + std::to_string(code) + std::string(verb) + dir + std::string(fileText));
  platform::Halt(5);
}

// The drop-file directory with its trailing separator, or empty for the current directory.
std::string DropDirectory() {
  std::string dir = Session().DropDir;
  if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';
  return dir;
}

platform::DosFile OpenOrFail(const std::string& name, const std::string& dir, std::string_view fileText) {
  int error = 0;
  auto file = platform::DosFile::TryOpen(name, platform::OpenMode::kRead, &error);
  if (!file) FailStep(error, " Trying To Open ", dir, fileText);
  return std::move(*file);
}

platform::Bytes ReadOrFail(const platform::DosFile& file, std::size_t size, const std::string& dir,
                           std::string_view fileText) {
  platform::Bytes record(size);
  try {
    if (file.ReadSome(0, record) == size) return record;
  } catch (const platform::RunTimeError& e) {
    FailStep(e.Code(), " Trying To Read ", dir, fileText);
  }
  FailStep(platform::rte::kReadPastEof, " Trying To Read ", dir, fileText);
}

// Writes a whole file under a temporary name, flushes it and renames it over the old one, so
// the file is never missing or cut short; a failure ends with the step's error line.
void ReplaceOrFail(const std::string& name, platform::ByteSpan bytes, std::string_view verb, const std::string& dir,
                   std::string_view fileText) {
  try {
    platform::ReplaceFileAtomically(name, bytes);
  } catch (const platform::RunTimeError& e) {
    FailStep(e.Code(), verb, dir, fileText);
  }
}

// Saves the bulletin board's record and puts the RemoteAccess 2.00 record in its place. The
// saved copy is on disk before EXITINFO.BBS changes, so the bulletin board's data survive any
// failure in one file or the other.
void ConvertIn(const OlderLayout& older, const std::string& dir) {
  const std::string exitInfoName = dir + "EXITINFO.BBS";
  const std::string savedText = std::string("EXITINFO.") + older.extension;
  ConversionLog("Opening " + Label(older) + " ExitInfo.Bbs");
  platform::DosFile file = OpenOrFail(exitInfoName, dir, "EXITINFO.BBS");
  ConversionLog("Reading...");
  const platform::Bytes old = ReadOrFail(file, exitconv::RecordSize(older.layout), dir, "EXITINFO.BBS");
  file.Close();

  ConversionLog("Creating " + dir + savedText + " (BackUp)");
  ReplaceOrFail(dir + savedText, old, older.createVerb, dir, savedText + "  (Temp File)");
  // The old file goes when the new one is renamed over it.
  ConversionLog("Deleting " + dir + "EXITINFO.BBS");
  ConversionLog("Transfering " + Label(older) + " Data to RA 2.00 Format");
  const exitconv::ExitInfoRec converted = exitconv::ConvertToExitInfo(older.layout, old);
  ConversionLog("Creating " + dir + "EXITINFO.BBS");
  ReplaceOrFail(exitInfoName, converted.Bytes(), older.createVerb, dir, "EXITINFO.BBS  (RA 2.00)");
  ConversionLog("Finished");
}

// Rebuilds EXITINFO.BBS in the older layout from the saved copy and the current record, then
// deletes the saved copy.
void ConvertBack(const OlderLayout& older, const std::string& dir) {
  const std::string exitInfoName = dir + "EXITINFO.BBS";
  const std::string savedName = dir + "EXITINFO." + older.extension;
  const std::string savedText = std::string("ExitInfo.") + older.extension;
  ConversionLog("Opening " + Label(older) + " " + savedText);
  platform::DosFile savedFile = OpenOrFail(savedName, dir, savedText);
  ConversionLog("Reading...");
  const platform::Bytes saved = ReadOrFail(savedFile, exitconv::RecordSize(older.layout), dir, savedText);
  savedFile.Close();

  ConversionLog("Opening " + dir + "EXITINFO.BBS");
  platform::DosFile exitInfoFile = OpenOrFail(exitInfoName, dir, "EXITINFO.BBS  (RA 2.00)");
  ConversionLog("Reading");
  platform::Bytes current(exitconv::kExitInfoSize);
  exitInfoFile.ReadExact(0, current);
  exitInfoFile.Close();

  ConversionLog("Deleting " + dir + "EXITINFO.BBS");
  ConversionLog("Transfering RA 2.00 Data back to " + Label(older) + " Format");
  const platform::Bytes rebuilt =
      exitconv::ConvertFromExitInfo(older.layout, saved, exitconv::ExitInfoRec::FromBytes(current));
  ConversionLog("Creating " + dir + "EXITINFO.BBS");
  ConversionLog("Writing");
  ReplaceOrFail(exitInfoName, rebuilt, " Trying To Open ", dir, "EXITINFO.BBS  (" + Label(older) + ")");
  ConversionLog("Deleting " + dir + "Exitinfo." + older.extension);
  if (!platform::DeleteFile(savedName)) ConversionLog("Error Deleting " + dir + "Exitinfo." + older.extension);
  ConversionLog("Finished");
}

}  // namespace

void ConvertDropFileIn() {
  DoorSession& s = Session();
  const std::string dir = DropDirectory();
  ConversionLog("ExitInfo.BBS Conversion Routines");
  const std::string exitInfoName = dir + "EXITINFO.BBS";
  if (!platform::PathExists(exitInfoName)) {
    ConversionLog(dir + "ExitInfo.BBS" + " Not Found!");
    platform::Halt(5);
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

void ConvertDropFileBack() {
  DoorSession& s = Session();
  if (!s.DropFileConverted) return;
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
    ConvertBack(older, dir);
  }
  s.DropFileConverted = false;
}

}  // namespace doorkit
