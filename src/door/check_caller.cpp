/*
 * Reads the drop files of the chosen mode and turns what they hold into a list of verdicts, then
 * settles the board type. The reader for the mode fills a caller and puts its main result first in
 * the list; an error in that place stops the work before the caller reaches the context.
 * CheckBoardType relies on the type that CheckDropFiles left in the context, so it has to run
 * second. Nothing is caught here, so whatever the doorkit readers throw passes on to the code that
 * called the check.
 */
#include "door/check_caller.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "door/host_drop_files.h"
#include "doorkit/door_sys.h"
#include "doorkit/drop_file_readers.h"
#include "doorkit/environment.h"
#include "doorkit/exit_codes.h"
#include "doorkit/session.h"
#include "exitconv/exit_info_layout.h"
#include "exitconv/exit_info_rec.h"
#include "platform/files.h"

namespace door {
namespace {

using doorkit::BbsType;
using doorkit::DropFileCaller;
using exitconv::ExitInfoLayout;
using exitconv::ExitInfoRec;

constexpr const char* kDropItem = "drop file";

// A layout outside the four named ones falls through to kNone, which CheckBoardType later reports
// as unknown.
BbsType BbsTypeOf(ExitInfoLayout layout) {
  switch (layout) {
    case ExitInfoLayout::kRemoteAccess110: return BbsType::kRemoteAccess110;
    case ExitInfoLayout::kQuickBbs275: return BbsType::kQuickBbs275;
    case ExitInfoLayout::kQuickBbs276: return BbsType::kQuickBbs276;
    case ExitInfoLayout::kRemoteAccess200: return BbsType::kRemoteAccess200;
  }
  return BbsType::kNone;
}

// The final return serves kNone and a value outside the enum alike, so the result is never a null
// pointer and can be joined to a string.
const char* BbsTypeText(BbsType bbs) {
  switch (bbs) {
    case BbsType::kRemoteAccess110: return "RemoteAccess 1.10";
    case BbsType::kRemoteAccess200: return "RemoteAccess 2.00";
    case BbsType::kQuickBbs275: return "QuickBBS 2.75";
    case BbsType::kQuickBbs276: return "QuickBBS 2.76";
    case BbsType::kNone: break;
  }
  return "none";
}

// A file the door rewrites with the caller's upgrade must be writable for it, or the upgrade
// after the callback cannot be made.
Verdict WriteBack(const std::string& file, const std::string& what) {
  const std::string path = platform::ResolveName(file).path;
  // AT_EACCESS tests with the effective user and group, the ones that count when a file is opened;
  // plain access would use the real ones. The name is resolved first, so the test and the message
  // refer to the same path.
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
    return Error("write-back", path + " is not writable (" + std::strerror(errno) + "): no upgrade possible");
  return Ok("write-back", what + " written to " + path);
}

// EXITINFO.BBS and the DORINFO file, the board type by the size of EXITINFO.BBS.
Verdicts ReadExitInfoMode(CheckContext& context, DropFileCaller& caller) {
  // The size picks one of three ways: a size of no known layout is an error, one of the older
  // layouts is read and converted, and the 2.00 layout is read directly. A missing file has no
  // size and no layout, so it takes the direct way and is left to the reader there.
  Verdicts found;
  const auto size = platform::FileSizeOf("exitinfo.bbs");
  const auto layout = size ? exitconv::LayoutOfSize(*size) : std::nullopt;
  if (!layout && size)
    return {Error(kDropItem, "EXITINFO.BBS of " + std::to_string(*size) + " bytes is of no known layout")};
  if (layout && *layout != ExitInfoLayout::kRemoteAccess200) {
    context.bbs = BbsTypeOf(*layout);
    found.push_back(Ok(kDropItem, std::string("EXITINFO.BBS in the ") + BbsTypeText(context.bbs) +
                                      " layout: converted to RemoteAccess 2.00 while the door runs, and back"));
    // ReadDorinfo replaces the whole caller, so the record must be stored after it. In the other
    // order the converted record would be lost.
    caller = doorkit::ReadDorinfo("dorinfo1.def");
    platform::DosFile file = doorkit::OpenDropFile("exitinfo.bbs", platform::OpenMode::kRead,
                                                   doorkit::exit_code::kExitInfoMissing);
    // The buffer is sized by the layout found from the file's size, so ReadExact asks for the
    // whole file from offset 0.
    platform::Bytes raw(exitconv::RecordSize(*layout));
    file.ReadExact(0, raw);
    caller.record = exitconv::ConvertToExitInfo(*layout, raw);
    found.push_back(WriteBack("exitinfo.bbs", "security level, flags and subscription date"));
    return found;
  }
  caller = doorkit::ReadDorinfo("dorinfo1.def");
  caller.record = doorkit::ReadExitInfo("exitinfo.bbs");
  // Reached after both readers have returned, so a throw from either leaves the context's board
  // type as it was.
  context.bbs = BbsType::kRemoteAccess200;
  found.push_back(Ok(kDropItem, "DORINFO1.DEF and EXITINFO.BBS (RemoteAccess 2.00 layout) read"));
  found.push_back(WriteBack("exitinfo.bbs", "security level, flags and subscription date"));
  found.push_back(WriteBack("dorinfo1.def", "security level and minutes"));
  return found;
}

Verdicts ReadDoorSysMode(DropFileCaller& caller) {
  // Read once as lines, for the length and style tests, and again below as a caller. The shortfall
  // test stands first because a file too short for the door should yield its verdict before the
  // caller is taken from it.
  const doorkit::DoorSysFile file = doorkit::ReadDoorSysFile("door.sys");
  if (const std::string shortfall = DoorSysShortfall(file); !shortfall.empty())
    return {Error(kDropItem, shortfall + ": the door ends with code 4")};
  caller = doorkit::ReadDoorSys("door.sys");
  Verdicts found{Ok(kDropItem, "DOOR.SYS read")};
  // With the 1.11 style no write-back is tested at all, as there is no security level to change.
  if (file.Style() == doorkit::DoorSysStyle::kRemoteAccess111)
    found.push_back(Warning("write-back", "DOOR.SYS is RemoteAccess 1.11 style: no security level to upgrade in it"));
  else
    found.push_back(WriteBack("door.sys", "security level (line 15) and expiry date (line 25)"));
  return found;
}

Verdicts ReadDoor32Mode(DropFileCaller& caller) {
  caller = doorkit::ReadDoor32Sys("");
  Verdicts found{Ok(kDropItem, "DOOR32.SYS read, line type " + std::to_string(caller.door32CommType))};
  // This error comes second in the list, behind the Ok for reading, so CheckDropFiles does not
  // stop on it and the caller is still shown and kept. A line type of 2 therefore gives both the
  // error and the caller's details.
  if (caller.door32CommType != 1)
    found.push_back(Error(kDropItem, "DOOR32.SYS line type " + std::to_string(caller.door32CommType) +
                                         ": no callback possible (only a serial line can be called back)"));
  if (caller.doorSysResults)
    found.push_back(WriteBack("door.sys", "security level (line 15) and expiry date (line 25)"));
  else
    found.push_back(Warning("write-back", "no DOOR.SYS beside DOOR32.SYS: results go to the log only"));
  return found;
}

// Describes the caller in two verdicts, identity and phones. A caller without a record is given a
// default-made one, so the phone fields can be read in the same way in each mode.
Verdicts CallerVerdicts(const DropFileCaller& caller) {
  Verdicts found;
  const std::string name = caller.callerName.empty() ? std::string("(no name)") : caller.callerName;
  found.push_back(Ok("caller", name + ", security " + std::to_string(caller.callerSecurity) + ", " +
                                   std::to_string(caller.timeLeft) + " minutes left"));
  const ExitInfoRec record = caller.record.value_or(ExitInfoRec{});
  const std::string voice = record.Get(ExitInfoRec::kVoicePhone);
  const std::string data = record.Get(ExitInfoRec::kDataPhone);
  const std::string phones = "voice \"" + voice + "\", data \"" + data + "\"";
  // One number is enough for an Ok: an empty voice field with data 555-0100 is shown as voice "",
  // data "555-0100".
  if (voice.empty() && data.empty())
    found.push_back(Warning("phones", "none in the drop file: the caller is asked for one"));
  else
    found.push_back(Ok("phones", phones));
  return found;
}

}  // namespace

Verdicts CheckDropFiles(CheckContext& context) {
  const doorkit::DoorSession& s = doorkit::Session();
  DropFileCaller caller;
  // DOOR32.SYS wins if both flags are set, and EXITINFO.BBS is used when neither is. That last
  // reader alone gets the context, being the one that can tell a board type.
  Verdicts found = s.UseDoor32Sys ? ReadDoor32Mode(caller)
                   : s.UseDoorSys ? ReadDoorSysMode(caller)
                                  : ReadExitInfoMode(context, caller);
  // Just the first verdict decides, so a reader must put a fatal error at the front of its list;
  // one placed later is reported without stopping.
  if (found.empty() || found.front().level == Level::kError) return found;
  // The verdicts are made before the caller is moved into the context on the next line, since a
  // moved-from caller would no longer hold the name and phones.
  for (Verdict& v : CallerVerdicts(caller)) found.push_back(std::move(v));
  context.caller = std::move(caller);
  return found;
}

// In the DOOR.SYS and DOOR32.SYS modes it returns before touching the session. Otherwise it writes
// the type found from EXITINFO.BBS into the session, where it stays unless the look-up clears it.
Verdicts CheckBoardType(CheckContext& context) {
  doorkit::DoorSession& s = doorkit::Session();
  if (s.UseDoorSys || s.UseDoor32Sys)
    return {Warning("board type", "none with a DOOR.SYS or DOOR32.SYS host: no USERS.BBS duplicate check"),
            Warning("board type", "none: no multi-node functions")};
  if (context.bbs == BbsType::kNone) return {Warning("board type", "unknown: the drop files show none")};
  const char* variable = doorkit::IsQuickBbs(context.bbs) ? "QUICK" : "RA";
  // The door's own look-up: an unset variable clears the board type.
  s.Bbs = context.bbs;
  // Must follow the assignment above, because the look-up works on the session's type. Afterwards
  // s.Bbs tells whether the variable was set, while context.bbs still holds the type for the
  // message.
  const std::string dir = doorkit::GetSysDir();
  if (s.Bbs == BbsType::kNone) {
    const std::string unset = std::string(variable) + " not set: ";
    return {Warning("board type", std::string(BbsTypeText(context.bbs)) + " by EXITINFO.BBS, but " + variable +
                                      " is not set"),
            Warning("board type", unset + "no USERS.BBS duplicate check"),
            Warning("board type", unset + "no notices posted to the message base"),
            Warning("board type", unset + "no multi-node functions")};
  }
  return {Ok("board type", std::string(BbsTypeText(context.bbs)) + ", system directory " + variable + "=" + dir)};
}

}  // namespace door
