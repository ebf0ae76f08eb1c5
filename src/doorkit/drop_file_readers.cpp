#include "doorkit/drop_file_readers.h"

#include "doorkit/debug_log.h"
#include "doorkit/door_sys.h"
#include "doorkit/exit_codes.h"
#include "doorkit/strings.h"
#include "platform/files.h"
#include "platform/run_error.h"

namespace doorkit {
namespace {

using exitconv::ExitInfoRec;

constexpr int kDorinfoLines = 12;
constexpr int kDoorSysLines = 31;  // the most any style uses
constexpr int kDoor32Lines = 11;
constexpr int kDoor32Serial = 1;

// Lines 1..count of a text file, each cut to 255 characters; missing lines are empty. *present:
// how many the file has.
std::vector<std::string> ReadLines(const platform::DosFile& file, int count, int* present = nullptr) {
  platform::TextLineReader reader(file);
  std::vector<std::string> lines(static_cast<std::size_t>(count));
  int read = 0;
  for (std::string& line : lines) {
    if (!reader.Next(line, kMaxString)) break;
    ++read;
  }
  if (present != nullptr) *present = read;
  return lines;
}

std::string FullName(const std::string& first, const std::string& last) {
  return Cut(ProperName(last.empty() ? first : first + " " + last), 35);
}

// Port k of a drop file: 0 is a local session (the port number stays as it was), k is COMk.
void TakePortNumber(DropFileCaller& caller, unsigned k) {
  caller.localMode = k == 0;
  if (k != 0) caller.comPort = static_cast<std::uint8_t>(k - 1);
}

// The first of "COM0" .. "COM4" (each followed by suffix) found anywhere in the line decides the
// port; without one the port stays as it was.
void DecidePortFromText(DropFileCaller& caller, std::string_view line, std::string_view suffix) {
  for (unsigned k = 0; k <= 4; ++k) {
    if (line.find("COM" + std::to_string(k) + std::string(suffix)) != std::string_view::npos) {
      TakePortNumber(caller, k);
      return;
    }
  }
}

std::string BaudTextOf(const std::string& speed) { return Cut(speed + " BAUD,N,8,1", 35); }

// First name: up to the first space; last name: from the first space on, the space included.
// A name without a space is both.
void SplitCallerName(DropFileCaller& caller) {
  const std::string& name = caller.callerName;
  const std::size_t space = name.find(' ');
  caller.callerFirstName = space == std::string::npos ? name : name.substr(0, space);
  caller.callerLastName = space == std::string::npos ? name : name.substr(space);
}

// DOOR.SYS and DOOR32.SYS name neither the board nor its sysop.
void NameNoBoardOrSysop(DropFileCaller& caller) {
  caller.bbsName = "BBS";
  caller.sysopFirstName = "Sysop";
  caller.sysopLastName.clear();
  caller.sysopName = "Sysop";
}

// The record of the caller as the kit's fields give it, for a caller without EXITINFO.BBS.
ExitInfoRec RecordOfCaller(const DropFileCaller& caller) {
  ExitInfoRec rec;
  rec.Set(ExitInfoRec::kUserName, Cut(caller.callerName, 35));
  rec.Set(ExitInfoRec::kUserLocation, Cut(caller.callerLocation, 25));
  rec.Set(ExitInfoRec::kSecurityLevel, caller.callerSecurity);
  return rec;
}

// What the door needs of the caller beside the kit's fields, from a DOOR.SYS that has them (the
// GAP/PCBoard and RemoteAccess 2.00 styles): the phone numbers and the security level and expiry
// date in the record, and the password for the callback's check, its trailing blanks cut: a host
// that blanks the password may fill the line with spaces. The file's shape is kept for the
// write-back of any style.
void TakeCallerDetails(DropFileCaller& caller, const DoorSysFile& file) {
  caller.doorSysShape = file.Shape();
  caller.doorSysStyle = file.Style();
  if (file.Style() == DoorSysStyle::kRemoteAccess111) return;
  using namespace door_sys_line;
  ExitInfoRec& rec = *caller.record;
  rec.Set(ExitInfoRec::kVoicePhone, Cut(file.Line(kVoicePhone), 15));
  rec.Set(ExitInfoRec::kDataPhone, Cut(file.Line(kDataPhone), 15));
  rec.Set(ExitInfoRec::kSecurityLevel, ValWord(file.Line(kSecurity)));
  rec.Set(ExitInfoRec::kSubDate, DateAsMmDdYy(file.Line(kExpiryDate)));
  caller.password = TrimRight(file.Line(kPassword));
}

// Lines of DOOR.SYS are used as read, without trimming; `line` is indexed from 0 for line 1.
DropFileCaller CallerOfDoorSys(DoorSysStyle style, const std::vector<std::string>& line) {
  DropFileCaller caller;
  caller.source = DropFileType::kDoorSys;
  switch (style) {
    case DoorSysStyle::kGap:
      DecidePortFromText(caller, line[0], ":");
      caller.callerName = Cut(ProperName(line[9]), 35);
      caller.baudText = BaudTextOf(line[4]);
      break;
    case DoorSysStyle::kRemoteAccess200:
      DebugLog("Port : |" + line[0] + "|");
      TakePortNumber(caller, ValWord(line[0].substr(3, 1)));
      if (*caller.localMode) DebugLog("Local Mode");
      caller.callerName = Cut(line[9], 35);
      caller.baudText = BaudTextOf(line[1]);
      break;
    case DoorSysStyle::kRemoteAccess111:
      DebugLog("Port : |" + line[1] + "|");
      TakePortNumber(caller, ValWord(line[1]));
      DebugLog("Err  : " + std::to_string(ValErrorPos(line[1])));
      if (*caller.localMode) DebugLog("Local Mode");
      caller.callerName = Cut(ProperName(line[0]), 35);
      caller.baudText = BaudTextOf(line[2]);
      caller.timeLeft = static_cast<std::int16_t>(ValWord(line[3]));
      caller.ansiGraphics = line[4].starts_with("G") ? 1 : 0;
      caller.callerLocation = "Unknown";
      caller.callerSecurity = 0;
      break;
  }
  // GAP/PCBoard and RemoteAccess 2.00 share lines 11, 15, 19 and 20.
  if (style != DoorSysStyle::kRemoteAccess111) {
    caller.timeLeft = static_cast<std::int16_t>(ValWord(line[18]));
    if (style == DoorSysStyle::kRemoteAccess200) DebugLog("Err  : " + std::to_string(ValErrorPos(line[18])));
    caller.ansiGraphics = line[19].starts_with("GR") ? 1 : 0;
    caller.callerLocation = line[10];
    caller.callerSecurity = ValWord(line[14]);
  }
  SplitCallerName(caller);
  NameNoBoardOrSysop(caller);
  return caller;
}

// The node DOOR32.SYS names, 1..99, as two digits; nothing for anything else.
std::optional<std::string> Door32Node(const std::string& text) {
  const std::uint16_t node = ValWord(text);
  if (ValErrorPos(text) != 0 || node < 1 || node > 99) return std::nullopt;
  return (node < 10 ? "0" : "") + std::to_string(node);
}

}  // namespace

std::string DropFileLabel(const std::string& name) {
  const std::size_t slash = name.find_last_of("\\/");
  return UpperStr(slash == std::string::npos ? name : name.substr(slash + 1));
}

[[noreturn]] void RefuseDropFile(const std::string& reason, int code) {
  DebugLog(reason);
  Session().OnDropFileRefused(reason);
  platform::EndCause cause;
  cause.step = reason;
  platform::Halt(code, std::move(cause));
}

platform::DosFile OpenDropFile(const std::string& name, platform::OpenMode mode, int missingCode) {
  platform::EntryKind kind{};
  if (auto file = platform::DosFile::OpenRegular(name, mode, &kind)) return std::move(*file);
  if (kind != platform::EntryKind::kMissing)
    RefuseDropFile(DropFileLabel(name) + " is " + platform::EntryKindText(kind) + ", not a drop file", missingCode);
  DebugLog("Could not find " + name);
  platform::Halt(missingCode);
}

DoorSysFile ReadDoorSysFile(const std::string& name) {
  const platform::Bytes bytes = OpenDropFile(name, platform::OpenMode::kRead, exit_code::kDorinfoMissing).ReadAll();
  return DoorSysFile::FromText(std::string(bytes.begin(), bytes.end()));
}

std::vector<std::string> ReadDorinfoLines(const platform::DosFile& file, int* present) {
  return ReadLines(file, kDorinfoLines, present);
}

DropFileCaller ReadDorinfo(const std::string& name) {
  DebugLog("Searching For " + name);
  const platform::DosFile file = OpenDropFile(name, platform::OpenMode::kRead, exit_code::kDorinfoMissing);
  DebugLog("Reading Dorinfo");
  DropFileCaller caller;
  std::vector<std::string> line = ReadDorinfoLines(file, &caller.dorinfoLines);
  for (std::string& text : line) text = Trim(text);
  caller.bbsName = Cut(UpperStr(line[0]), kMaxString);
  caller.sysopFirstName = Cut(line[1], 35);
  caller.sysopLastName = Cut(line[2], 35);
  caller.sysopName = FullName(line[1], line[2]);
  DecidePortFromText(caller, line[3], "");
  caller.baudText = Cut(line[4], 35);
  caller.callerFirstName = Cut(line[6], 35);
  caller.callerLastName = Cut(line[7], 35);
  caller.callerName = FullName(line[6], line[7]);
  caller.callerLocation = line[8];
  caller.ansiGraphics = line[9] == "0" ? 0 : 1;
  caller.callerSecurity = ValWord(line[10]);
  caller.timeLeft = static_cast<std::int16_t>(ValWord(line[11]));
  return caller;
}

ExitInfoRec ReadExitInfo(const std::string& name, std::int64_t* size) {
  DebugLog("Searching for " + name);
  platform::DosFile file = OpenDropFile(name, platform::OpenMode::kReadWrite, exit_code::kExitInfoMissing);
  DebugLog("Reading EXITINFO.BBS");
  platform::Bytes raw(ExitInfoRec::kSize);
  file.ReadExact(0, raw);
  *size = file.Size();
  file.Close();
  return ExitInfoRec::FromBytes(raw);
}

DropFileCaller ReadDoorSys(const std::string& name) {
  DebugLog("Looking for " + name);
  const DoorSysFile file = ReadDoorSysFile(name);
  std::vector<std::string> lines;
  for (int n = 1; n <= kDoorSysLines; ++n) lines.push_back(file.Line(n));
  const DoorSysStyle style = file.Style();
  switch (style) {
    case DoorSysStyle::kGap: DebugLog("Door.Sys is a GAP/PCBoard Style"); break;
    case DoorSysStyle::kRemoteAccess200: DebugLog("Door.Sys is RemoteAccess 2.00 Style"); break;
    case DoorSysStyle::kRemoteAccess111: DebugLog("Door.Sys is RemoteAccess 1.11 Style"); break;
  }
  DropFileCaller caller = CallerOfDoorSys(style, lines);
  caller.record = RecordOfCaller(caller);
  TakeCallerDetails(caller, file);
  // The longer files of the two styles with a full caller record carry the alias (handle).
  if (style != DoorSysStyle::kRemoteAccess111)
    caller.record->Set(ExitInfoRec::kUserAlias, Cut(file.Line(door_sys_line::kAlias), 35));
  caller.doorSysResults = true;
  DebugLog("Succesfully read Door.Sys");
  return caller;
}

// DOOR32.SYS: line 1 the kind of line (0 local, 1 serial, 2 telnet), line 2 its handle, line 3
// the speed, lines 6 to 11 real name, alias, security level, minutes left, emulation (0 plain
// text) and node. A serial line is the inherited descriptor of the handle.
DropFileCaller ReadDoor32Sys(const std::string& dir) {
  const std::string name = dir + "door32.sys";
  DebugLog("Looking for " + name);
  const std::vector<std::string> line =
      ReadLines(OpenDropFile(name, platform::OpenMode::kRead, exit_code::kDorinfoMissing), kDoor32Lines);
  DropFileCaller caller;
  caller.source = DropFileType::kDoor32Sys;
  caller.door32CommType = ValWord(line[0]);
  caller.door32Handle = ValErrorPos(line[1]) == 0 ? ValWord(line[1]) : -1;
  caller.localMode = caller.door32CommType != kDoor32Serial;
  caller.comPort = 0;
  caller.comLineName = "fd:" + line[1];
  caller.baudText = BaudTextOf(line[2]);
  caller.callerName = Cut(line[5], 35);
  caller.callerSecurity = ValWord(line[7]);
  caller.timeLeft = static_cast<std::int16_t>(ValWord(line[8]));
  caller.ansiGraphics = line[9] == "0" ? 0 : 1;
  caller.callerLocation = "Unknown";
  SplitCallerName(caller);
  NameNoBoardOrSysop(caller);
  caller.record = RecordOfCaller(caller);
  caller.record->Set(ExitInfoRec::kUserAlias, Cut(line[6], 35));
  caller.nodeText = Door32Node(line[10]);
  DebugLog("Door32.Sys line type " + std::to_string(caller.door32CommType) + ", handle " + line[1]);
  caller.doorSysResults = FileExists(dir + "door.sys");
  if (caller.doorSysResults) TakeCallerDetails(caller, ReadDoorSysFile(dir + "door.sys"));
  return caller;
}

}  // namespace doorkit
