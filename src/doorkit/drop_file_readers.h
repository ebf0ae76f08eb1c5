#pragma once
// The readers of the drop files a bulletin board leaves the door: DORINFO1.DEF with EXITINFO.BBS,
// DOOR.SYS in its three styles, and DOOR32.SYS. Each returns what its file tells of the caller and
// the board and changes no session state; GetDorinfo puts the value into the session in one step.
// A missing file ends the program: exit code 4 for the DORINFO file, DOOR.SYS and DOOR32.SYS, 5 for
// EXITINFO.BBS.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "doorkit/door_sys.h"
#include "doorkit/session.h"
#include "exitconv/exit_info_rec.h"
#include "platform/files.h"

namespace doorkit {

// The caller and the board as a drop file gives them, each field as the session takes it.
struct DropFileCaller {
  DropFileType source = DropFileType::kDorinfo;
  std::string bbsName;  // upper case
  std::string sysopFirstName;
  std::string sysopLastName;
  std::string sysopName;  // proper case
  std::string callerName;
  std::string callerFirstName;
  std::string callerLastName;
  std::string callerLocation;
  std::uint16_t callerSecurity = 0;
  std::int16_t timeLeft = 0;
  std::uint8_t ansiGraphics = 0;
  std::string baudText;

  // The caller's line: what the file leaves out stays as it was.
  std::optional<bool> localMode;
  std::optional<std::uint8_t> comPort;  // 0 = COM1
  std::string comLineName;              // a line DOOR32.SYS hands over by its handle ("fd:N")
  int door32CommType = -1;
  int door32Handle = -1;
  std::optional<std::string> nodeText;  // the node DOOR32.SYS names, 01..99

  // The caller's record: EXITINFO.BBS as the board left it beside the DORINFO file, or the one
  // built from DOOR.SYS or DOOR32.SYS; none for a DORINFO file alone.
  std::optional<exitconv::ExitInfoRec> record;
  std::string password;         // DOOR.SYS line 14, for a record without the password's CRC
  bool doorSysResults = false;  // a DOOR.SYS takes the account's changes

  // The files as read, for the write-backs to compare with.
  int dorinfoLines = 0;
  std::int64_t exitInfoSize = 0;
  TextShape doorSysShape;
  DoorSysStyle doorSysStyle = DoorSysStyle::kRemoteAccess111;
};

// Opens the drop file `name` as a file that the board, or anyone who may write its directory, put
// there: only a regular file is opened (a symbolic link to one is followed). Missing: "Could not
// find" in the debug log and exit code missingCode; a FIFO, a device or a directory in its place
// is refused with the same code and the reason.
platform::DosFile OpenDropFile(const std::string& name, platform::OpenMode mode, int missingCode);
// Ends the program with `code` and the reason: in the debug log, in the door's activity log
// (through the session's hook) and as the cause of the end, for the error log.
[[noreturn]] void RefuseDropFile(const std::string& reason, int code);
// The name of a drop file in the logs: upper case, without its directory.
std::string DropFileLabel(const std::string& name);

// DOOR.SYS `name` whole, opened as OpenDropFile opens it (exit code 4 when it is missing).
DoorSysFile ReadDoorSysFile(const std::string& name);

// Lines 1 to 12 of a DORINFO file as they stand (missing lines empty), each cut to 255 characters;
// *present: how many of them the file has.
std::vector<std::string> ReadDorinfoLines(const platform::DosFile& file, int* present = nullptr);
// The DORINFO file `name`: board, sysop, port, speed, caller, graphics, level and minutes left.
DropFileCaller ReadDorinfo(const std::string& name);
// The EXITINFO.BBS record `name` holds; *size: the file's size.
exitconv::ExitInfoRec ReadExitInfo(const std::string& name, std::int64_t* size);
// DOOR.SYS `name` in whichever style its first line shows; its changes are written back into it.
DropFileCaller ReadDoorSys(const std::string& name);
// DOOR32.SYS in `dir` (empty or ending in a separator), with the DOOR.SYS beside it, when there is
// one, for the password and the account's changes.
DropFileCaller ReadDoor32Sys(const std::string& dir);

}  // namespace doorkit
