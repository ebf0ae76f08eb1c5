#include "doorkit/drop_files.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "doorkit/debug_log.h"
#include "doorkit/door_sys.h"
#include "doorkit/drop_file_readers.h"
#include "doorkit/environment.h"
#include "doorkit/exit_codes.h"
#include "doorkit/node_status.h"
#include "doorkit/session.h"
#include "doorkit/status_line.h"
#include "doorkit/strings.h"
#include "doorkit/time_keeping.h"
#include "exitconv/exit_info_rec.h"
#include "platform/files.h"
#include "platform/run_error.h"

namespace doorkit {
namespace {

using exitconv::ExitInfoRec;

constexpr int kSecurityLine = 11;
constexpr int kMinutesLine = 12;
constexpr int kFlagCount = 32;

std::string DorinfoFileName() {
  const DoorSession& s = Session();
  return s.UseDorinfo1 ? "dorinfo1.def" : "dorinfo" + s.DropNode + ".def";
}

std::string DirPrefix(std::string_view dir) { return dir.empty() ? std::string() : NormalizeDir(dir); }

// The drop file the switches name, read from dir (empty or ending in a separator).
DropFileCaller ReadDropFile(const std::string& dir) {
  const DoorSession& s = Session();
  if (s.UseDoor32Sys) return ReadDoor32Sys(dir);
  if (s.UseDoorSys) return ReadDoorSys(dir + "door.sys");
  DropFileCaller caller = ReadDorinfo(dir + DorinfoFileName());
  if (s.ExitInfoBased) caller.record = ReadExitInfo(dir + "exitinfo.bbs", &caller.exitInfoSize);
  return caller;
}

void SetFlagTexts(const ExitInfoRec& rec) {
  for (int set = 0; set < 4; ++set)
    Session().FlagTexts[static_cast<std::size_t>(set)] = FlagByteToStr(rec.Get(ExitInfoRec::FlagSet(set)));
}

// EXITINFO.BBS as the board left it: the account, its flags and the caller's screen length.
void TakeExitInfo(const ExitInfoRec& rec) {
  DoorSession& s = Session();
  s.ExitInfo = rec;
  s.ExitInfoRead = true;
  SetFlagTexts(rec);
  const std::uint16_t screenLength = rec.Get(ExitInfoRec::kScreenLength);
  if (screenLength > 0) s.PageLength = static_cast<std::uint8_t>(screenLength & 0xFF);
}

// Puts what the drop file gave into the session.
void TakeCaller(const DropFileCaller& caller) {
  DoorSession& s = Session();
  s.DropFileRead = caller.source;
  s.BbsName = caller.bbsName;
  s.SysopFirstName = caller.sysopFirstName;
  s.SysopLastName = caller.sysopLastName;
  s.SysopName = caller.sysopName;
  s.CallerName = caller.callerName;
  s.CallerFirstName = caller.callerFirstName;
  s.CallerLastName = caller.callerLastName;
  s.CallerLocation = caller.callerLocation;
  s.CallerSecurity = caller.callerSecurity;
  s.TimeLeft = caller.timeLeft;
  s.AnsiGraphics = caller.ansiGraphics;
  s.BaudText = caller.baudText;
  if (caller.localMode) s.LocalMode = *caller.localMode;
  if (caller.comPort) s.ComPort = *caller.comPort;
  s.ComLineName = caller.comLineName;
  s.Door32CommType = caller.door32CommType;
  s.Door32Handle = caller.door32Handle;
  // Without a node on the command line (/N), the node the drop file names names the logs.
  if (caller.nodeText && !s.MultiNode) s.NodeText = *caller.nodeText;
  s.DropPassword = caller.password;
  s.DoorSysResults = caller.doorSysResults;
  s.DorinfoLinesRead = caller.dorinfoLines;
  s.ExitInfoSizeRead = caller.exitInfoSize;
  s.DoorSysShapeRead = caller.doorSysShape;
  s.DoorSysStyleRead = caller.doorSysStyle;
  if (!caller.record) return;
  if (caller.source == DropFileType::kDorinfo) TakeExitInfo(*caller.record);
  else s.ExitInfo = *caller.record;
}

void AssignOnlineMessageName() {
  DoorSession& s = Session();
  switch (s.Bbs) {
    case BbsType::kRemoteAccess110: DebugLog("Assigning Online Message Name for RA 1.1x"); break;
    case BbsType::kRemoteAccess200: DebugLog("Assigning Online Message Name for RA 2.00"); break;
    case BbsType::kQuickBbs275: DebugLog("Assigning Online Message Name for QBBS 2.75"); break;
    case BbsType::kQuickBbs276: DebugLog("Assigning Online Message Name for QBBS 2.76"); break;
    case BbsType::kNone: break;
  }
  // The first call of GetSysDir warns about a missing RA or QUICK variable and may clear BbsType.
  GetSysDir();
  s.OnlineMessageName.clear();
  if (s.MultiNode && s.Bbs != BbsType::kNone) s.OnlineMessageName = OnlineMessageFileName(FindCallerNode());
}

// A drop file that another program has changed since the door read it: nothing is written to it.
[[noreturn]] void RefuseChangedFile(const std::string& name, const std::string& now, const std::string& read, int code) {
  RefuseDropFile(DropFileLabel(name) + " changed while the door ran (now " + now + "; read as " + read +
                     "): nothing written to it",
                 code);
}

std::string Bytes(std::int64_t size) { return std::to_string(size) + " bytes"; }

std::string Describe(const TextShape& shape) {
  return std::to_string(shape.lines) + " lines, " + Bytes(static_cast<std::int64_t>(shape.size));
}

// Reads EXITINFO.BBS from the drop-file directory, applies change and writes the record back in
// place with one write, so the file holds either the old record or the new one; exit code 5 when
// the file is missing or no longer of the size it was read with. Returns the changed record.
ExitInfoRec ChangeExitInfo(const std::function<void(ExitInfoRec&)>& change) {
  const std::string name = Session().DropDir + "exitinfo.bbs";
  platform::DosFile file = OpenDropFile(name, platform::OpenMode::kReadWrite, exit_code::kExitInfoMissing);
  // A file the start did not read (a caller from DOOR.SYS) is held to the size it has now.
  std::int64_t& sizeRead = Session().ExitInfoSizeRead;
  const std::int64_t size = file.Size();
  if (sizeRead == 0) sizeRead = size;
  if (size != sizeRead) RefuseChangedFile(name, Bytes(size), Bytes(sizeRead), exit_code::kExitInfoMissing);
  platform::Bytes raw(ExitInfoRec::kSize);
  file.ReadExact(0, raw);
  ExitInfoRec rec = ExitInfoRec::FromBytes(raw);
  change(rec);
  file.WriteAt(0, rec.Bytes());
  file.Close();
  return rec;
}

// Where the account operations find the caller's account.
enum class Account {
  kNone,           // a DORINFO file alone keeps none
  kExitInfo,       // EXITINFO.BBS
  kSessionRecord,  // the session's record of a caller from DOOR.SYS or DOOR32.SYS, its only copy
};

Account AccountOfCaller() {
  const DoorSession& s = Session();
  if (s.ExitInfoBased) return Account::kExitInfo;
  return s.DropFileRead == DropFileType::kDorinfo ? Account::kNone : Account::kSessionRecord;
}

// Replaces one line of the DORINFO file the caller came from, which is rewritten as exactly 12
// lines ending in CR LF. The new content goes to a temporary file that is renamed over the old
// one, so the caller's drop file is never missing or half written; the name keeps the bulletin
// board's spelling. Exit code 4 when the file has gone or has fewer lines than it was read with.
void RewriteDorinfoLine(int lineNumber, const std::string& value) {
  DoorSession& s = Session();
  if (s.DropFileRead != DropFileType::kDorinfo) return;
  const std::string name = s.DropDir + DorinfoFileName();
  int present = 0;
  std::vector<std::string> lines =
      ReadDorinfoLines(OpenDropFile(name, platform::OpenMode::kRead, exit_code::kDorinfoMissing), &present);
  if (present < s.DorinfoLinesRead)
    RefuseChangedFile(name, std::to_string(present) + " lines", std::to_string(s.DorinfoLinesRead) + " lines",
                      exit_code::kDorinfoMissing);
  lines[static_cast<std::size_t>(lineNumber - 1)] = value;
  std::string content;
  for (const std::string& line : lines) content += line + "\r\n";
  platform::ReplaceFileAtomically(name, content);
  s.DorinfoLinesRead = static_cast<int>(lines.size());
}

// What a write-back makes of one line of DOOR.SYS, from the text the line has.
struct DoorSysLineChange {
  int line;
  std::function<std::string(const std::string&)> value;
};

// Rewrites the lines of the DOOR.SYS that takes the results, lines bulletin boards read back,
// with what each change makes of them, in one rewrite; the RemoteAccess 1.11 style and lines the
// file does not have stay as they are. Exit code 4 when the file has gone or has changed since it
// was read (another program rewriting it in place), so that no part of a file is ever written back.
void RewriteDoorSysLines(const std::vector<DoorSysLineChange>& changes) {
  const DoorSession& s = Session();
  if (!s.DoorSysResults || s.DoorSysStyleRead == DoorSysStyle::kRemoteAccess111) return;
  const std::string name = s.DropDir + "door.sys";
  DoorSysFile file = ReadDoorSysFile(name);
  if (file.Style() != s.DoorSysStyleRead || !file.Shape().SameAs(s.DoorSysShapeRead))
    RefuseChangedFile(name, Describe(file.Shape()), Describe(s.DoorSysShapeRead), exit_code::kDorinfoMissing);
  bool changed = false;
  for (const DoorSysLineChange& change : changes) changed |= file.SetLine(change.line, change.value(file.Line(change.line)));
  if (changed) file.Write(name);
}

DoorSysLineChange SecurityLine(std::uint16_t level) {
  return {door_sys_line::kSecurity, [level](const std::string&) { return WordToStr(level); }};
}

// The date in the form the line already has.
DoorSysLineChange ExpiryDateLine(const std::string& date) {
  return {door_sys_line::kExpiryDate, [date](const std::string& old) { return DateInFormatOf(old, date); }};
}

// Character k of mask (at most 32, upper-cased) acting on flag k: 'X' sets it, '-' clears it, '*'
// inverts it, any other character leaves it.
void ApplyFlagMaskTo(ExitInfoRec& rec, std::string_view mask) {
  const std::size_t count = std::min<std::size_t>(mask.size(), kFlagCount);
  for (std::size_t i = 0; i < count; ++i) {
    const auto set = ExitInfoRec::FlagSet(static_cast<int>(i / 8));
    const auto bit = static_cast<std::uint8_t>(1u << (i % 8));
    const std::uint8_t flags = rec.Get(set);
    switch (UpCase(mask[i])) {
      case 'X': rec.Set(set, static_cast<std::uint8_t>(flags | bit)); break;
      case '-': rec.Set(set, static_cast<std::uint8_t>(flags & ~bit)); break;
      case '*': rec.Set(set, static_cast<std::uint8_t>(flags ^ bit)); break;
      default: break;
    }
  }
}

void ShowChange() {
  if (Session().StatusLineOn) DrawStatusLine();
}

// Only EXITINFO.BBS holds the flags; DOOR.SYS and DOOR32.SYS have none.
void ChangeFlag(int flag, const std::function<std::uint8_t(std::uint8_t set, std::uint8_t bit)>& change) {
  if (AccountOfCaller() != Account::kExitInfo || flag < 1 || flag > kFlagCount) return;
  const auto set = ExitInfoRec::FlagSet((flag - 1) / 8);
  const auto bit = static_cast<std::uint8_t>(1u << ((flag - 1) % 8));
  const ExitInfoRec rec = ChangeExitInfo([&](ExitInfoRec& r) { r.Set(set, change(r.Get(set), bit)); });
  SetFlagTexts(rec);
  ShowChange();
}

// Gives the caller delta minutes (negative: takes them away). Only EXITINFO.BBS keeps a time
// limit to change; otherwise only the session's time left changes.
void ChangeMinutes(int delta) {
  AdjustTimeLeft(delta);
  if (AccountOfCaller() == Account::kExitInfo) {
    const ExitInfoRec rec = ChangeExitInfo([delta](ExitInfoRec& r) {
      r.Set(ExitInfoRec::kTimeUsed, static_cast<std::int16_t>(r.Get(ExitInfoRec::kTimeUsed) - delta));
      r.Set(ExitInfoRec::kTimeLimit, static_cast<std::uint16_t>(r.Get(ExitInfoRec::kTimeLimit) + delta));
    });
    const auto limit = static_cast<std::int16_t>(rec.Get(ExitInfoRec::kTimeLimit));
    RewriteDorinfoLine(kMinutesLine, std::to_string(limit > 0 ? limit : 0));
  }
  ShowChange();
}

}  // namespace

void GetDorinfo(std::string_view node, std::string_view dir) {
  DoorSession& s = Session();
  s.DropNode = Cut(node, 2);
  s.DropDir = DirPrefix(dir);
  TakeCaller(ReadDropFile(s.DropDir));
  if (s.StatusLineOn) DrawStatusLine();
  AssignOnlineMessageName();
  DebugLog("Message name = " + s.OnlineMessageName);
  DebugLog("GetDorinfo completed successfully!");
  SetupStatusLines();
}

void SetUserFlag(int flag, int mode) {
  ChangeFlag(flag, [mode](std::uint8_t set, std::uint8_t bit) -> std::uint8_t {
    if (mode == 1) return set | bit;
    if (mode == 2) return set & static_cast<std::uint8_t>(~bit);
    return set;
  });
}

void ToggleUserFlag(int flag) {
  ChangeFlag(flag, [](std::uint8_t set, std::uint8_t bit) -> std::uint8_t { return set ^ bit; });
}

void SetSubscriptionDate(std::string_view date) {
  const std::string value = Cut(date, 8);
  switch (AccountOfCaller()) {
    case Account::kNone: return;
    case Account::kExitInfo:
      ChangeExitInfo([&](ExitInfoRec& r) { r.Set(ExitInfoRec::kSubDate, value); });
      break;
    case Account::kSessionRecord:
      Session().ExitInfo.Set(ExitInfoRec::kSubDate, value);
      RewriteDoorSysLines({ExpiryDateLine(value)});
      break;
  }
  ShowChange();
}

void SetSecurityLevel(std::uint16_t level) { ChangeAccount({level, {}, {}}); }

void ChangeAccount(const AccountChange& change) {
  DoorSession& s = Session();
  switch (AccountOfCaller()) {
    case Account::kNone: return;
    case Account::kExitInfo: {
      const ExitInfoRec rec = ChangeExitInfo([&change](ExitInfoRec& r) {
        r.Set(ExitInfoRec::kSecurityLevel, change.level);
        ApplyFlagMaskTo(r, change.flagMask);
        if (!change.subDate.empty()) r.Set(ExitInfoRec::kSubDate, Cut(change.subDate, 8));
      });
      SetFlagTexts(rec);
      RewriteDorinfoLine(kSecurityLine, WordToStr(change.level));
      break;
    }
    case Account::kSessionRecord: {
      s.ExitInfo.Set(ExitInfoRec::kSecurityLevel, change.level);
      std::vector<DoorSysLineChange> lines = {SecurityLine(change.level)};
      if (!change.subDate.empty()) {
        s.ExitInfo.Set(ExitInfoRec::kSubDate, Cut(change.subDate, 8));
        lines.push_back(ExpiryDateLine(Cut(change.subDate, 8)));
      }
      RewriteDoorSysLines(lines);
      break;
    }
  }
  s.CallerSecurity = change.level;
  ShowChange();
}

std::string UnwritableAccountFile() {
  const DoorSession& s = Session();
  switch (AccountOfCaller()) {
    case Account::kNone: return {};
    case Account::kExitInfo: {
      const std::string exitInfo = s.DropDir + "exitinfo.bbs";
      if (!platform::MayWriteInPlace(exitInfo)) return DropFileLabel(exitInfo);
      const std::string dorinfo = s.DropDir + DorinfoFileName();
      if (s.DropFileRead == DropFileType::kDorinfo && !platform::MayReplace(dorinfo)) return DropFileLabel(dorinfo);
      return {};
    }
    case Account::kSessionRecord: {
      const std::string doorSys = s.DropDir + "door.sys";
      const bool written = s.DoorSysResults && s.DoorSysStyleRead != DoorSysStyle::kRemoteAccess111;
      return written && !platform::MayReplace(doorSys) ? DropFileLabel(doorSys) : std::string();
    }
  }
  return {};
}

void AddMinutes(std::int16_t n) { ChangeMinutes(n); }
void SubtractMinutes(std::int16_t n) { ChangeMinutes(-static_cast<int>(n)); }

}  // namespace doorkit
