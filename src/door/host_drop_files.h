#pragma once
// The door on the bulletin-board hosts of today: the caller read from DOOR.SYS (/DOORSYS) or
// DOOR32.SYS (/DOOR32) instead of EXITINFO.BBS and DORINFO1.DEF, the results written back into
// DOOR.SYS, and the password checked against DOOR.SYS where there is no EXITINFO.BBS.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doorkit/door_sys.h"

namespace door {

// The command-line switches of the two modes.
inline constexpr std::string_view kDoorSysSwitch = "/DOORSYS";
inline constexpr std::string_view kDoor32Switch = "/DOOR32";

// "DOOR.SYS has 12 lines, the door needs 25" when the file lacks lines the door reads or writes.
std::optional<std::string> DoorSysShortage(const doorkit::DoorSysFile& file);

// Sets the kit's session up for the mode the switch names.
void UseDoorSysMode();
void UseDoor32Mode();

// Descriptors the caller's line is on by the drop file, known before the drop files are read:
// the serial handle of DOOR32.SYS in the current directory when the arguments give /DOOR32.
std::vector<int> DropFileLineDescriptors(const std::vector<std::string>& args);

// After the drop file has been read: ends the door when it cannot serve the caller (a DOOR.SYS
// without the lines the door reads and writes, exit 4; a DOOR32.SYS line that cannot be called
// back, exit 0) and logs what will not be written back.
void CheckHostDropFile();

// Before the callback: without EXITINFO.BBS the password must be in DOOR.SYS, else the caller is
// told and the door ends with exit 0.
void RequirePasswordToCheck();

// The activity-log line of an upgrade just made: EXITINFO.BBS takes the level, the flags and the
// date; DOOR.SYS has no flags and takes the level and, where one was set, the expiry date.
std::string UpgradeLogText(bool dateSet);

// The typed password is the caller's: by its CRC against EXITINFO.BBS, else against DOOR.SYS line
// 14 without regard to case, both with their trailing blanks cut.
bool PasswordMatches(std::string_view typed);

}  // namespace door
