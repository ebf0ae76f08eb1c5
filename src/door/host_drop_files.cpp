#include "door/host_drop_files.h"

#include <unistd.h>

#include <algorithm>

#include "door/activity_log.h"
#include "door/exit_codes.h"
#include "doorkit/door_sys.h"
#include "doorkit/drop_files.h"
#include "doorkit/output.h"
#include "doorkit/session.h"
#include "doorkit/strings.h"
#include "exitconv/exit_info_rec.h"
#include "exitconv/password_crc.h"
#include "platform/files.h"
#include "platform/run_error.h"
#include "platform/untrusted_file.h"

namespace door {
namespace {

using platform::Bg;
using platform::Fg;

// A GAP/PCBoard or RemoteAccess 2.00 DOOR.SYS must reach the expiry date, the last line the
// door writes; a RemoteAccess 1.11 one its graphics line.
constexpr int kGapLinesNeeded = doorkit::door_sys_line::kExpiryDate;
constexpr int kRemoteAccess111LinesNeeded = 5;
constexpr int kDoor32Local = 0;
constexpr int kDoor32Serial = 1;
constexpr std::size_t kDoor32ReadLimit = 64 * 1024;  // far more than its eleven short lines

bool WithoutExitInfo() {
  const doorkit::DoorSession& s = doorkit::Session();
  return s.UseDoorSys || s.UseDoor32Sys;
}

// Plain text on the sysop's screen only.
void ToLocalScreen(std::string_view text) { doorkit::LocalWriteLine(Bg::kBlack, Fg::kLightGrey, false, text); }

[[noreturn]] void RefuseDropFile(const std::string& reason, int code) {
  ToLocalScreen(reason);
  WriteLog(reason);
  platform::Halt(code, {reason, 0, {}});
}

void CheckDoorSysLines(const std::string& name) {
  const doorkit::DoorSysFile file = doorkit::DoorSysFile::Read(name);
  if (const std::optional<std::string> shortage = DoorSysShortage(file))
    RefuseDropFile(*shortage, exit_code::kDorinfoMissing);
  if (file.Style() == doorkit::DoorSysStyle::kRemoteAccess111)
    WriteLog("DOOR.SYS is RemoteAccess 1.11 style: no security level to upgrade in it");
}

// A line DOOR32.SYS names that cannot be called back: the caller hears why in one line on it.
[[noreturn]] void LeaveUncallableLine() {
  const doorkit::DoorSession& s = doorkit::Session();
  const std::string text = s.Door32CommType == kDoor32Local
                               ? "A local session cannot be verified by callback."
                               : "A telnet caller cannot be verified by callback; returning you to the BBS.";
  if (s.Door32CommType == kDoor32Local) {
    ToLocalScreen(text);
  } else if (s.Door32Handle >= 0) {
    // The handle is the caller's socket, which the serial layer does not take: one plain write.
    const std::string line = text + "\r\n";
    [[maybe_unused]] const ssize_t ignored = ::write(s.Door32Handle, line.data(), line.size());
  }
  WriteLog("DOOR32.SYS line type " + std::to_string(s.Door32CommType) + ": no callback possible");
  platform::Halt(exit_code::kNormal);
}

// Without EXITINFO.BBS no board type is known; the notices still go to the message base that
// TELVER.CFG names, when the sysop has one.
void UseHostDropFile() {
  doorkit::DoorSession& s = doorkit::Session();
  s.ExitInfoBased = false;
  s.PostWithoutBbsType = true;
}

}  // namespace

std::optional<std::string> DoorSysShortage(const doorkit::DoorSysFile& file) {
  const int needed =
      file.Style() == doorkit::DoorSysStyle::kRemoteAccess111 ? kRemoteAccess111LinesNeeded : kGapLinesNeeded;
  if (file.LineCount() >= needed) return std::nullopt;
  return "DOOR.SYS has " + std::to_string(file.LineCount()) + " lines, the door needs " + std::to_string(needed);
}

void UseDoorSysMode() {
  UseHostDropFile();
  doorkit::Session().UseDoorSys = true;
}

void UseDoor32Mode() {
  UseHostDropFile();
  doorkit::Session().UseDoor32Sys = true;
}

std::vector<int> DropFileLineDescriptors(const std::vector<std::string>& args) {
  const bool door32 =
      std::any_of(args.begin(), args.end(), [](const std::string& a) { return doorkit::UpperStr(a) == kDoor32Switch; });
  if (!door32) return {};
  // Read before the exit path is in place, so nothing here may end the program: a file that is
  // not a regular one names no line, and the drop-file reader refuses it later.
  const platform::SmallFileRead read =
      platform::ReadSmallRegularFile(platform::ResolveName("door32.sys").path, kDoor32ReadLimit);
  const doorkit::DoorSysFile file = doorkit::DoorSysFile::FromText(read.bytes);
  if (file.LineCount() < 2 || doorkit::ValWord(file.Line(1)) != kDoor32Serial) return {};
  if (doorkit::ValErrorPos(file.Line(2)) != 0) return {};
  return {doorkit::ValWord(file.Line(2))};
}

void CheckHostDropFile() {
  const doorkit::DoorSession& s = doorkit::Session();
  if (s.UseDoor32Sys && s.Door32CommType != kDoor32Serial) LeaveUncallableLine();
  if (s.DoorSysResults) CheckDoorSysLines(s.DropDir + "door.sys");
  if (s.UseDoor32Sys && !s.DoorSysResults) WriteLog("No DOOR.SYS beside DOOR32.SYS: results go to the log only");
}

void RequirePasswordToCheck() {
  if (!WithoutExitInfo() || !doorkit::Session().DropPassword.empty()) return;
  doorkit::NewLine();
  doorkit::WriteLine(Bg::kBlack, Fg::kYellow, false,
                     "Your password is not available to this door, so it cannot call you back.");
  doorkit::WriteLine(Bg::kBlack, Fg::kYellow, false, "Please ask the sysop to verify you.");
  WriteLog("No password in DOOR.SYS to check: callback refused");
  platform::Halt(exit_code::kNormal);
}

std::string UpgradeLogText(bool dateSet) {
  if (!WithoutExitInfo()) return "Security and flags updated";
  const doorkit::DoorSession& s = doorkit::Session();
  const std::string level = "Security level " + std::to_string(s.CallerSecurity);
  if (!s.DoorSysResults) return level + " for this call only: no DOOR.SYS to write it to";
  const std::string date = dateSet ? " and expiry date " + s.ExitInfo.Get(exitconv::ExitInfoRec::kSubDate) : "";
  return level + date + " written to DOOR.SYS";
}

bool PasswordMatches(std::string_view typed) {
  const doorkit::DoorSession& s = doorkit::Session();
  if (!WithoutExitInfo())
    return exitconv::PasswordCrc(doorkit::UpperStr(typed)) == s.ExitInfo.Get(exitconv::ExitInfoRec::kPasswordCrc);
  return !s.DropPassword.empty() && doorkit::UpperStr(doorkit::TrimRight(typed)) == doorkit::UpperStr(s.DropPassword);
}

}  // namespace door
