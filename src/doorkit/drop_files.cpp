#include "doorkit/drop_files.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "doorkit/debug_log.h"
#include "doorkit/door_sys.h"
#include "doorkit/environment.h"
#include "doorkit/exit_codes.h"
#include "doorkit/input.h"
#include "doorkit/node_status.h"
#include "doorkit/session.h"
#include "doorkit/status_line.h"
#include "doorkit/strings.h"
#include "exitconv/exit_info_rec.h"
#include "platform/files.h"
#include "platform/run_error.h"

namespace doorkit {
namespace {

using exitconv::ExitInfoRec;

constexpr int kDorinfoLines = 12;
constexpr int kDoorSysLines = 31;  // the most any style uses
constexpr int kDoor32Lines = 11;
constexpr int kSecurityLine = 11;
constexpr int kMinutesLine = 12;
constexpr int kFlagCount = 32;

// Lines 1..count of a text file, each cut to 255 characters; missing lines are empty.
std::vector<std::string> ReadLines(std::string_view name, int count) {
  const platform::DosFile file = platform::DosFile::Open(name, platform::OpenMode::kRead);
  platform::TextLineReader reader(file);
  std::vector<std::string> lines(static_cast<std::size_t>(count));
  for (std::string& line : lines)
    if (!reader.Next(line, kMaxString)) break;
  return lines;
}

std::string DorinfoFileName() {
  const DoorSession& s = Session();
  return s.UseDorinfo1 ? "dorinfo1.def" : "dorinfo" + s.DropNode + ".def";
}

// Ends the program with `code` when the drop file is missing.
void RequireFile(const std::string& name, int code) {
  if (FileExists(name)) return;
  DebugLog("Could not find " + name);
  platform::Halt(code);
}

std::string FullName(const std::string& first, const std::string& last) {
  return Cut(ProperName(last.empty() ? first : first + " " + last), 35);
}

void SetPortNumber(unsigned k) {
  DoorSession& s = Session();
  if (k == 0) {
    s.LocalMode = true;
    return;
  }
  s.LocalMode = false;
  s.ComPort = static_cast<std::uint8_t>(k - 1);
}

// The first of "COM0" .. "COM4" (each followed by suffix) found anywhere in the line decides the
// port; without one the port stays as it was.
void DecidePortFromText(std::string_view line, std::string_view suffix) {
  for (unsigned k = 0; k <= 4; ++k) {
    if (line.find("COM" + std::to_string(k) + std::string(suffix)) != std::string_view::npos) {
      SetPortNumber(k);
      return;
    }
  }
}

void SetFlagTexts(const ExitInfoRec& rec) {
  for (int set = 0; set < 4; ++set)
    Session().FlagTexts[static_cast<std::size_t>(set)] = FlagByteToStr(rec.Get(ExitInfoRec::FlagSet(set)));
}

void ReadExitInfo(const std::string& name) {
  DoorSession& s = Session();
  DebugLog("Searching for " + name);
  RequireFile(name, exit_code::kExitInfoMissing);
  DebugLog("Reading EXITINFO.BBS");
  platform::DosFile file = platform::DosFile::Open(name, platform::OpenMode::kReadWrite);
  platform::Bytes raw(ExitInfoRec::kSize);
  file.ReadExact(0, raw);
  file.Close();
  s.ExitInfo = ExitInfoRec::FromBytes(raw);
  s.ExitInfoRead = true;
  SetFlagTexts(s.ExitInfo);
  const std::uint16_t screenLength = s.ExitInfo.Get(ExitInfoRec::kScreenLength);
  if (screenLength > 0) s.PageLength = static_cast<std::uint8_t>(screenLength & 0xFF);
}

void FillFromDorinfo(const std::vector<std::string>& line) {
  DoorSession& s = Session();
  s.BbsName = Cut(UpperStr(line[0]), kMaxString);
  s.SysopFirstName = Cut(line[1], 35);
  s.SysopLastName = Cut(line[2], 35);
  s.SysopName = FullName(line[1], line[2]);
  DecidePortFromText(line[3], "");
  s.BaudText = Cut(line[4], 35);
  s.CallerFirstName = Cut(line[6], 35);
  s.CallerLastName = Cut(line[7], 35);
  s.CallerName = FullName(line[6], line[7]);
  s.CallerLocation = line[8];
  s.AnsiGraphics = line[9] == "0" ? 0 : 1;
  s.CallerSecurity = ValWord(line[10]);
  s.TimeLeft = static_cast<std::int16_t>(ValWord(line[11]));
}

void ReadDorinfoAndExitInfo(std::string_view dir) {
  DoorSession& s = Session();
  std::string dorinfoName = DorinfoFileName();
  std::string exitInfoName = "exitinfo.bbs";
  s.DropDir.clear();
  if (!dir.empty()) {
    const std::string normalized = NormalizeDir(dir);
    s.DropDir = normalized;
    dorinfoName = normalized + dorinfoName;
    exitInfoName = normalized + exitInfoName;
  }
  DebugLog("Searching For " + dorinfoName);
  RequireFile(dorinfoName, exit_code::kDorinfoMissing);
  DebugLog("Reading Dorinfo");
  std::vector<std::string> lines = ReadLines(dorinfoName, kDorinfoLines);
  for (std::string& line : lines) line = Trim(line);
  if (s.ExitInfoBased) ReadExitInfo(exitInfoName);
  FillFromDorinfo(lines);
}

std::string BaudTextOf(const std::string& speed) { return Cut(speed + " BAUD,N,8,1", 35); }

// First name: up to the first space; last name: from the first space on, the space included.
// A name without a space is both.
void SplitCallerName() {
  DoorSession& s = Session();
  const std::size_t space = s.CallerName.find(' ');
  s.CallerFirstName = space == std::string::npos ? s.CallerName : s.CallerName.substr(0, space);
  s.CallerLastName = space == std::string::npos ? s.CallerName : s.CallerName.substr(space);
}

// DOOR.SYS and DOOR32.SYS name neither the board nor its sysop.
void NameNoBoardOrSysop() {
  DoorSession& s = Session();
  s.BbsName = "BBS";
  s.SysopFirstName = "Sysop";
  s.SysopLastName.clear();
  s.SysopName = "Sysop";
}

// Lines of DOOR.SYS are used as read, without trimming; `line` is indexed from 0 for line 1.
void FillFromDoorSys(DoorSysStyle style, const std::vector<std::string>& line) {
  DoorSession& s = Session();
  switch (style) {
    case DoorSysStyle::kGap:
      DecidePortFromText(line[0], ":");
      s.CallerName = Cut(ProperName(line[9]), 35);
      s.BaudText = BaudTextOf(line[4]);
      break;
    case DoorSysStyle::kRemoteAccess200:
      s.LocalMode = false;
      DebugLog("Port : |" + line[0] + "|");
      SetPortNumber(ValWord(line[0].substr(3, 1)));
      if (s.LocalMode) DebugLog("Local Mode");
      s.CallerName = Cut(line[9], 35);
      s.BaudText = BaudTextOf(line[1]);
      break;
    case DoorSysStyle::kRemoteAccess111:
      s.LocalMode = false;
      DebugLog("Port : |" + line[1] + "|");
      SetPortNumber(ValWord(line[1]));
      DebugLog("Err  : " + std::to_string(ValErrorPos(line[1])));
      if (s.LocalMode) DebugLog("Local Mode");
      s.CallerName = Cut(ProperName(line[0]), 35);
      s.BaudText = BaudTextOf(line[2]);
      s.TimeLeft = static_cast<std::int16_t>(ValWord(line[3]));
      s.AnsiGraphics = line[4].starts_with("G") ? 1 : 0;
      s.CallerLocation = "Unknown";
      s.CallerSecurity = 0;
      break;
  }
  // GAP/PCBoard and RemoteAccess 2.00 share lines 11, 15, 19 and 20.
  if (style != DoorSysStyle::kRemoteAccess111) {
    s.TimeLeft = static_cast<std::int16_t>(ValWord(line[18]));
    if (style == DoorSysStyle::kRemoteAccess200) DebugLog("Err  : " + std::to_string(ValErrorPos(line[18])));
    s.AnsiGraphics = line[19].starts_with("GR") ? 1 : 0;
    s.CallerLocation = line[10];
    s.CallerSecurity = ValWord(line[14]);
  }
  SplitCallerName();
  NameNoBoardOrSysop();
}

// What the door needs of the caller beside the kit's fields, from a DOOR.SYS that has them (the
// GAP/PCBoard and RemoteAccess 2.00 styles): the phone numbers and the security level and expiry
// date in the session's record, and the password for the callback's check.
void TakeCallerDetails(const DoorSysFile& file) {
  DoorSession& s = Session();
  if (file.Style() == DoorSysStyle::kRemoteAccess111) return;
  using namespace door_sys_line;
  s.ExitInfo.Set(ExitInfoRec::kVoicePhone, Cut(file.Line(kVoicePhone), 15));
  s.ExitInfo.Set(ExitInfoRec::kDataPhone, Cut(file.Line(kDataPhone), 15));
  s.ExitInfo.Set(ExitInfoRec::kSecurityLevel, ValWord(file.Line(kSecurity)));
  s.ExitInfo.Set(ExitInfoRec::kSubDate, DateAsMmDdYy(file.Line(kExpiryDate)));
  s.DropPassword = file.Line(kPassword);
}

// The record of the caller as the kit's fields give it, for a session without EXITINFO.BBS.
void RecordCallerFromSession() {
  DoorSession& s = Session();
  s.ExitInfo.Set(ExitInfoRec::kUserName, Cut(s.CallerName, 35));
  s.ExitInfo.Set(ExitInfoRec::kUserLocation, Cut(s.CallerLocation, 25));
  s.ExitInfo.Set(ExitInfoRec::kSecurityLevel, s.CallerSecurity);
}

std::string DirPrefix(std::string_view dir) { return dir.empty() ? std::string() : NormalizeDir(dir); }

void ReadDoorSys(std::string_view dir) {
  const std::string name = DirPrefix(dir) + "door.sys";
  DebugLog("Looking for " + name);
  RequireFile(name, exit_code::kDorinfoMissing);
  Session().DropDir = DirPrefix(dir);
  const DoorSysFile file = DoorSysFile::Read(name);
  std::vector<std::string> lines;
  for (int n = 1; n <= kDoorSysLines; ++n) lines.push_back(file.Line(n));
  const DoorSysStyle style = file.Style();
  switch (style) {
    case DoorSysStyle::kGap: DebugLog("Door.Sys is a GAP/PCBoard Style"); break;
    case DoorSysStyle::kRemoteAccess200: DebugLog("Door.Sys is RemoteAccess 2.00 Style"); break;
    case DoorSysStyle::kRemoteAccess111: DebugLog("Door.Sys is RemoteAccess 1.11 Style"); break;
  }
  FillFromDoorSys(style, lines);
  RecordCallerFromSession();
  TakeCallerDetails(file);
  DebugLog("Succesfully read Door.Sys");
}

// Without a node on the command line (/N), the node DOOR32.SYS names (1..99) names the logs.
void TakeDoor32Node(const std::string& text) {
  DoorSession& s = Session();
  const std::uint16_t node = ValWord(text);
  if (s.MultiNode || ValErrorPos(text) != 0 || node < 1 || node > 99) return;
  s.NodeText = (node < 10 ? "0" : "") + std::to_string(node);
}

// DOOR32.SYS: line 1 the kind of line (0 local, 1 serial, 2 telnet), line 2 its handle, line 3
// the speed, lines 6 to 11 real name, alias, security level, minutes left, emulation (0 plain
// text) and node. A serial line is the inherited descriptor of the handle. A DOOR.SYS beside it
// gives the password and takes the results.
void ReadDoor32Sys(std::string_view dir) {
  DoorSession& s = Session();
  const std::string prefix = DirPrefix(dir);
  const std::string name = prefix + "door32.sys";
  DebugLog("Looking for " + name);
  RequireFile(name, exit_code::kDorinfoMissing);
  s.DropDir = prefix;
  const std::vector<std::string> line = ReadLines(name, kDoor32Lines);
  constexpr int kSerial = 1;
  s.Door32CommType = ValWord(line[0]);
  s.Door32Handle = ValErrorPos(line[1]) == 0 ? ValWord(line[1]) : -1;
  s.LocalMode = s.Door32CommType != kSerial;
  s.ComPort = 0;
  s.ComLineName = "fd:" + line[1];
  s.BaudText = BaudTextOf(line[2]);
  s.CallerName = Cut(line[5], 35);
  s.ExitInfo.Set(ExitInfoRec::kUserAlias, Cut(line[6], 35));
  s.CallerSecurity = ValWord(line[7]);
  s.TimeLeft = static_cast<std::int16_t>(ValWord(line[8]));
  s.AnsiGraphics = line[9] == "0" ? 0 : 1;
  s.CallerLocation = "Unknown";
  SplitCallerName();
  NameNoBoardOrSysop();
  RecordCallerFromSession();
  TakeDoor32Node(line[10]);
  DebugLog("Door32.Sys line type " + std::to_string(s.Door32CommType) + ", handle " + line[1]);
  s.DoorSysResults = FileExists(prefix + "door.sys");
  if (s.DoorSysResults) TakeCallerDetails(DoorSysFile::Read(prefix + "door.sys"));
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

// Reads EXITINFO.BBS from the drop-file directory, applies change and writes the record back in
// place; exit code 5 when the file is missing. Returns the changed record.
ExitInfoRec ChangeExitInfo(const std::function<void(ExitInfoRec&)>& change) {
  const std::string name = Session().DropDir + "exitinfo.bbs";
  if (!FileExists(name)) platform::Halt(exit_code::kExitInfoMissing);
  platform::DosFile file = platform::DosFile::Open(name, platform::OpenMode::kReadWrite);
  platform::Bytes raw(ExitInfoRec::kSize);
  file.ReadExact(0, raw);
  ExitInfoRec rec = ExitInfoRec::FromBytes(raw);
  change(rec);
  file.WriteAt(0, rec.Bytes());
  file.Close();
  return rec;
}

// Replaces one line of the DORINFO file, which is rewritten as exactly 12 lines ending in CR LF.
// The new content goes to a temporary file that is renamed over the old one, so the caller's
// drop file is never missing or half written; the name keeps the bulletin board's spelling.
void RewriteDorinfoLine(int lineNumber, const std::string& value) {
  const std::string name = Session().DropDir + DorinfoFileName();
  if (!FileExists(name)) platform::Halt(exit_code::kDorinfoMissing);
  std::vector<std::string> lines = ReadLines(name, kDorinfoLines);
  lines[static_cast<std::size_t>(lineNumber - 1)] = value;
  std::string content;
  for (const std::string& line : lines) content += line + "\r\n";
  platform::ReplaceFileAtomically(name, content);
}

// Rewrites line n of DOOR.SYS, one of the lines bulletin boards read back, with what `value`
// makes of it; the RemoteAccess 1.11 style and a file without line n stay as they are. Exit
// code 4 when the file has gone.
void RewriteDoorSysLine(int n, const std::function<std::string(const std::string&)>& value) {
  const std::string name = Session().DropDir + "door.sys";
  if (!FileExists(name)) platform::Halt(exit_code::kDorinfoMissing);
  DoorSysFile file = DoorSysFile::Read(name);
  if (file.Style() == DoorSysStyle::kRemoteAccess111) return;
  if (file.SetLine(n, value(file.Line(n)))) file.Write(name);
}

// The session takes the caller's account from DOOR.SYS or DOOR32.SYS, so its record is the only
// copy and changes there.
bool RecordInSession() {
  const DoorSession& s = Session();
  return !s.ExitInfoBased && (s.UseDoorSys || s.UseDoor32Sys);
}

void ShowChange() {
  if (Session().StatusLineOn) DrawStatusLine();
}

void ChangeFlag(int flag, const std::function<std::uint8_t(std::uint8_t set, std::uint8_t bit)>& change) {
  if (!Session().ExitInfoBased || flag < 1 || flag > kFlagCount) return;
  const auto set = ExitInfoRec::FlagSet((flag - 1) / 8);
  const auto bit = static_cast<std::uint8_t>(1u << ((flag - 1) % 8));
  const ExitInfoRec rec = ChangeExitInfo([&](ExitInfoRec& r) { r.Set(set, change(r.Get(set), bit)); });
  SetFlagTexts(rec);
  ShowChange();
}

// Gives the caller delta minutes (negative: takes them away). Without EXITINFO.BBS there is no
// time limit to write into the DORINFO file, so only the session changes.
void ChangeMinutes(int delta) {
  AdjustTimeLeft(delta);
  if (Session().ExitInfoBased) {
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
  if (s.UseDoor32Sys) ReadDoor32Sys(dir);
  else if (s.UseDoorSys) ReadDoorSys(dir);
  else ReadDorinfoAndExitInfo(dir);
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
  DoorSession& s = Session();
  const std::string value = Cut(date, 8);
  if (RecordInSession()) {
    s.ExitInfo.Set(ExitInfoRec::kSubDate, value);
    if (s.DoorSysResults) {
      RewriteDoorSysLine(door_sys_line::kExpiryDate,
                         [&](const std::string& old) { return DateInFormatOf(old, value); });
    }
  } else if (s.ExitInfoBased) {
    ChangeExitInfo([&](ExitInfoRec& r) { r.Set(ExitInfoRec::kSubDate, value); });
  } else {
    return;
  }
  ShowChange();
}

void SetSecurityLevel(std::uint16_t level) {
  DoorSession& s = Session();
  if (RecordInSession()) {
    s.ExitInfo.Set(ExitInfoRec::kSecurityLevel, level);
    if (s.DoorSysResults)
      RewriteDoorSysLine(door_sys_line::kSecurity, [level](const std::string&) { return WordToStr(level); });
  } else if (s.ExitInfoBased) {
    ChangeExitInfo([level](ExitInfoRec& r) { r.Set(ExitInfoRec::kSecurityLevel, level); });
    RewriteDorinfoLine(kSecurityLine, WordToStr(level));
  } else {
    return;
  }
  s.CallerSecurity = level;
  ShowChange();
}

void AddMinutes(std::int16_t n) { ChangeMinutes(n); }
void SubtractMinutes(std::int16_t n) { ChangeMinutes(-static_cast<int>(n)); }

}  // namespace doorkit
