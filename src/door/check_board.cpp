/*
 * Reads what the bulletin board left for the door and reports, item by item, whether the door
 * could run on it. The drop files come first: they yield the caller kept in the context and, when
 * EXITINFO.BBS is used, the board type written into the session. The user file and message base
 * checks read that board type, so they depend on the drop file step having run. They also need a
 * loaded configuration in the context and do nothing without one. Ends and run-time errors raised
 * by the drop file readers are caught and reported as failures.
 */
#include "door/check_steps.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>

#include "door/exit_codes.h"
#include "door/features_off.h"
#include "door/host_drop_files.h"
#include "door/users_file.h"
#include "doorkit/door_sys.h"
#include "doorkit/message_base.h"
#include "doorkit/session.h"
#include "doorkit/strings.h"
#include "exitconv/exit_info_layout.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/untrusted_file.h"

namespace door {
namespace {

using exitconv::ExitInfoRec;
using platform::EntryKind;

// The switch has no default label, so a compiler that checks enum switches can point at a layout
// added later; a value outside the enum comes out as kNone.
doorkit::BbsType BoardOfLayout(exitconv::ExitInfoLayout layout) {
  switch (layout) {
    case exitconv::ExitInfoLayout::kRemoteAccess200: return doorkit::BbsType::kRemoteAccess200;
    case exitconv::ExitInfoLayout::kRemoteAccess110: return doorkit::BbsType::kRemoteAccess110;
    case exitconv::ExitInfoLayout::kQuickBbs275: return doorkit::BbsType::kQuickBbs275;
    case exitconv::ExitInfoLayout::kQuickBbs276: return doorkit::BbsType::kQuickBbs276;
  }
  return doorkit::BbsType::kNone;
}

const char* BoardName(doorkit::BbsType board) {
  switch (board) {
    case doorkit::BbsType::kRemoteAccess200: return "RemoteAccess 2.00";
    case doorkit::BbsType::kRemoteAccess110: return "RemoteAccess 1.10";
    case doorkit::BbsType::kQuickBbs275: return "QuickBBS 2.75";
    case doorkit::BbsType::kQuickBbs276: return "QuickBBS 2.76";
    case doorkit::BbsType::kNone: break;
  }
  return "none";
}

// A drop file that the door opens: only a regular file; anything else is refused as the door
// refuses it, with the exit code of a missing one.
std::optional<std::string> RegularDropFile(CheckReport& report, const std::string& name, int missingCode) {
  const std::optional<std::string> path = Found(name);
  const EntryKind kind = path ? platform::LookBeforeOpen(*path) : EntryKind::kMissing;
  if (kind == EntryKind::kRegular) return path;
  report.Fail(name, std::string(kind == EntryKind::kMissing ? "missing" : platform::EntryKindText(kind)) +
                        ": the door ends with exit code " + std::to_string(missingCode));
  return std::nullopt;
}

// A caller without a record, as a host drop file may give, is shown with the phones of a
// default-made one. An unset localMode counts as not local, so the local session warning needs an
// explicit true.
void ReportCaller(CheckReport& report, const doorkit::DropFileCaller& caller) {
  const ExitInfoRec rec = caller.record.value_or(ExitInfoRec{});
  report.Ok("caller", Quoted(caller.callerName) + ", security level " + std::to_string(caller.callerSecurity) + ", " +
                          std::to_string(caller.timeLeft) + " minutes left, voice " +
                          Quoted(rec.Get(ExitInfoRec::kVoicePhone)) + ", data " +
                          Quoted(rec.Get(ExitInfoRec::kDataPhone)));
  if (caller.localMode.value_or(false)) report.Warn("caller", "a local session: the door verifies no one");
}

// Reports whether a result can be written back, without writing anything. The file and its
// directory must both be writable, and one of them failing is enough for the failure with the
// given exit code.
void CheckWritable(CheckReport& report, const std::string& item, const std::string& path, const std::string& what,
                   int code) {
  const std::string dir = std::filesystem::path(path).parent_path().string();
  // A bare name has no parent path: "dorinfo1.def" gives an empty dir, so the current directory
  // "." is tested in its place, while "/bbs/dorinfo1.def" gives "/bbs".
  if (MayWrite(path) && MayWrite(dir.empty() ? "." : dir)) {
    report.Ok(item, what + " written back into " + path);
  } else {
    report.Fail(item, path + " or its directory is not writable: the door ends with exit code " + std::to_string(code));
  }
}

// The caller from DORINFO1.DEF and EXITINFO.BBS, and the board type the size of EXITINFO.BBS tells.
std::optional<doorkit::DropFileCaller> CheckBoardDropFiles(CheckReport& report) {
  doorkit::DoorSession& s = doorkit::Session();
  // Both files are looked up before the return below, so when both are missing one run reports
  // both.
  const auto exitInfo = RegularDropFile(report, "exitinfo.bbs", exit_code::kExitInfoMissing);
  const auto dorinfo = RegularDropFile(report, "dorinfo1.def", exit_code::kDorinfoMissing);
  if (!exitInfo || !dorinfo) return std::nullopt;
  // The limit is one byte above a full record, so an overlong file shows its extra byte and does
  // not pass for one of exactly kSize bytes. A read that was cut is refused below even if its
  // length matched a layout.
  const platform::SmallFileRead raw = platform::ReadSmallRegularFile(*exitInfo, ExitInfoRec::kSize + 1);
  const auto layout = exitconv::LayoutOfSize(static_cast<std::int64_t>(raw.bytes.size()));
  if (!layout || raw.cut) {
    report.Fail("EXITINFO.BBS", std::to_string(raw.bytes.size()) + " bytes, no layout the door knows");
    return std::nullopt;
  }
  // A view into raw.bytes, not a copy: raw has to stay alive and unchanged until the record is
  // built from it further down.
  const platform::ByteSpan bytes(reinterpret_cast<const std::uint8_t*>(raw.bytes.data()), raw.bytes.size());
  // Stored in the session, not just reported, because the user file and message base checks choose
  // their layout and decide whether to run by it.
  s.Bbs = BoardOfLayout(*layout);
  report.Ok(
      "board type",
      std::string(BoardName(s.Bbs)) + " (EXITINFO.BBS of " + std::to_string(raw.bytes.size()) + " bytes" +
          (*layout == exitconv::ExitInfoLayout::kRemoteAccess200 ? ")" : ", converted to the door's layout and back)"));
  const char* variable = doorkit::IsQuickBbs(s.Bbs) ? "QUICK" : "RA";
  const std::string systemDir = platform::GetEnv(variable);
  // An unset variable is a warning: the session's board type is cleared again, so the later steps
  // see none, and the variable's name is kept in BoardVariableMissing. A directory that cannot be
  // entered is a failure, yet the caller is still read and reported after it.
  if (systemDir.empty()) {
    report.Warn("board type", std::string(variable) + " is not set: the door runs without a board type");
    s.BoardVariableMissing = variable;
    s.Bbs = doorkit::BbsType::kNone;
  } else if (!platform::DirectoryExists(systemDir)) {
    report.Fail(variable, systemDir + " cannot be entered: the door ends with exit code 6");
  } else {
    report.Ok(variable, systemDir);
  }
  doorkit::DropFileCaller caller;
  try {
    caller = doorkit::ReadDorinfo(*dorinfo);
  } catch (const platform::ProgramEnd& end) {
    report.Fail("DORINFO1.DEF", EndText(end));
    return std::nullopt;
  } catch (const platform::RunTimeError& fault) {
    report.Fail("DORINFO1.DEF", FaultText(fault));
    return std::nullopt;
  }
  // Set after ReadDorinfo, whose result replaces the whole caller and would wipe a record stored
  // earlier. The 2.00 layout is taken byte for byte; the other three go through the conversion, so
  // the rest of the code meets one record form.
  caller.record = *layout == exitconv::ExitInfoLayout::kRemoteAccess200 ? ExitInfoRec::FromBytes(bytes)
                                                                        : exitconv::ConvertToExitInfo(*layout, bytes);
  ReportCaller(report, caller);
  CheckWritable(report, "EXITINFO.BBS", *exitInfo, "the security level, flags and subscription date",
                exit_code::kExitInfoMissing);
  CheckWritable(report, "DORINFO1.DEF", *dorinfo, "the security level and minutes", exit_code::kDorinfoMissing);
  return caller;
}

// DOOR.SYS as /DOORSYS reads it, or as the results file beside DOOR32.SYS.
void CheckDoorSys(CheckReport& report, const std::string& path) {
  // Reports in order of severity and stops where the later tests would make no sense: a file too
  // short ends it with a failure, and the 1.11 style ends it with a warning because there is no
  // security level to write back. An empty password is just a warning, and the write-back test
  // still follows.
  const doorkit::DoorSysFile file = doorkit::DoorSysFile::Read(path);
  if (const std::optional<std::string> shortage = DoorSysShortage(file)) {
    report.Fail("DOOR.SYS", *shortage + ": the door ends with exit code 4");
    return;
  }
  if (file.Style() == doorkit::DoorSysStyle::kRemoteAccess111) {
    report.Warn("DOOR.SYS", "RemoteAccess 1.11 style: no password and no security level in it, callbacks refused");
    return;
  }
  if (doorkit::Trim(file.Line(doorkit::door_sys_line::kPassword)).empty())
    report.Warn("DOOR.SYS", "no password on line 14: callbacks are refused");
  CheckWritable(report, "DOOR.SYS", path, "lines 15 (security level) and 25 (expiry date)", exit_code::kDorinfoMissing);
}

// Covers both host modes. DOOR.SYS is the required source of the caller in one, and an optional
// place for results beside DOOR32.SYS in the other. Returns nothing when no caller could be read;
// the session's board type is left alone.
std::optional<doorkit::DropFileCaller> CheckHostDropFiles(CheckReport& report) {
  const doorkit::DoorSession& s = doorkit::Session();
  report.Ok("board type", std::string("none: ") + (s.UseDoorSys ? "DOOR.SYS" : "DOOR32.SYS") + " names none");
  const auto door32 =
      s.UseDoor32Sys ? RegularDropFile(report, "door32.sys", exit_code::kDorinfoMissing) : std::optional<std::string>();
  if (s.UseDoor32Sys && !door32) return std::nullopt;
  // In DOOR.SYS mode a missing file is reported as a failure here. Beside DOOR32.SYS it is merely
  // looked up, and its absence becomes the warning further down.
  const std::optional<std::string> doorSys =
      s.UseDoorSys ? RegularDropFile(report, "door.sys", exit_code::kDorinfoMissing) : Found("door.sys");
  if (s.UseDoorSys && !doorSys) return std::nullopt;
  // RegularDropFile has already refused other kinds in DOOR.SYS mode, so this catches the optional
  // file beside DOOR32.SYS, such as a directory of that name.
  if (doorSys && platform::LookBeforeOpen(*doorSys) != EntryKind::kRegular) {
    report.Fail("DOOR.SYS", std::string(platform::EntryKindText(platform::LookBeforeOpen(*doorSys))) +
                                " beside DOOR32.SYS: the door would not read it");
    return std::nullopt;
  }
  doorkit::DropFileCaller caller;
  try {
    // CheckDoorSys gives no result back, so the caller is read next whatever it reported. It
    // stands inside the try because it reads the file too, and a throw from either reader becomes
    // a failure under the same item.
    if (doorSys) CheckDoorSys(report, *doorSys);
    caller = s.UseDoor32Sys ? doorkit::ReadDoor32Sys("") : doorkit::ReadDoorSys(*doorSys);
  } catch (const platform::ProgramEnd& end) {
    report.Fail(s.UseDoorSys ? "DOOR.SYS" : "DOOR32.SYS", EndText(end));
    return std::nullopt;
  } catch (const platform::RunTimeError& fault) {
    report.Fail(s.UseDoorSys ? "DOOR.SYS" : "DOOR32.SYS", FaultText(fault));
    return std::nullopt;
  }
  if (s.UseDoor32Sys && !doorSys)
    report.Warn("DOOR32.SYS", "no DOOR.SYS beside it: results go to the log only, and callbacks are refused");
  if (s.UseDoor32Sys && caller.door32CommType != 1)
    report.Warn("DOOR32.SYS", "line type " + std::to_string(caller.door32CommType) + ": no callback possible");
  ReportCaller(report, caller);
  return caller;
}

// FeaturesOff takes no arguments, so the session and configuration state it draws on must be in
// place before this runs.
void CheckFeatures(CheckReport& report) {
  for (const std::string& text : FeaturesOff()) report.Warn("feature off", text);
}

// Counts the users from the file's size alone; no record is opened or read.
void CheckUsersFile(CheckReport& report, const config::CallbackConfig& cfg) {
  const auto layout = UsersLayoutOfBoard(doorkit::Session().Bbs);
  // Nothing is reported when duplicates are not checked, when Users.BBS is left out of that check,
  // or when the board type has no user file layout, which includes a type cleared for an unset
  // variable.
  if (!cfg.CheckDuplicates || !cfg.DupCheckUsersBbs || !layout) return;
  // The path is cut to its maximum length and the name is appended with no separator, so the
  // setting must end in one: "/bbs/" gives "/bbs/Users.BBS".
  const std::string name = doorkit::Cut(cfg.UsersBbsPath, config::kUsersBbsPathMax) + "Users.BBS";
  const std::optional<std::int64_t> size = platform::FileSizeOf(name);
  if (!size) {
    report.Fail("USERS.BBS", name + " not found: the duplicate check ends the door with run-time error 2");
    return;
  }
  const std::size_t recordSize = RecordLayoutOf(*layout).recordSize;
  const std::string layoutName = *layout == UsersLayout::kRemoteAccess200 ? "RemoteAccess 2.00" : "RemoteAccess 1.11";
  const std::string text = std::to_string(static_cast<std::size_t>(*size) / recordSize) + " users in the " +
                           layoutName + " layout (" + name + ")";
  // The division above drops a partial record and the remainder reveals it. With records of 100
  // bytes, a file of 250 counts as 2 users plus the warning, and an empty file as 0 users without
  // one.
  if (static_cast<std::size_t>(*size) % recordSize == 0) report.Ok("USERS.BBS", text);
  else report.Warn("USERS.BBS", text + ", and a last record cut short");
}

// The five files of the Hudson base, and whether their records agree as a base with no unfinished
// posting has them: as many index, header and addressee records, and a whole MSGINFO.BBS.
void CheckMessageBase(CheckReport& report, const config::CallbackConfig& cfg) {
  const doorkit::DoorSession& s = doorkit::Session();
  // Board 0 means no posting, so the base is not looked at. Without a board type it is checked
  // just when PostWithoutBbsType allows posting all the same.
  if (cfg.MessageBoard == 0 || (s.Bbs == doorkit::BbsType::kNone && !s.PostWithoutBbsType)) return;
  const std::string dir = doorkit::Cut(cfg.UsersBbsPath, config::kUsersBbsPathMax);
  struct BaseFile {
    const char* name;
    std::size_t recordSize;
    std::optional<std::int64_t> size;
  };
  // The order matters: the tests below pick entries by index, 0 for the info file, 1 for the
  // index, 2 for the headers and 4 for the addressees.
  BaseFile files[] = {{"MSGINFO.BBS", doorkit::MsgInfoRecord::kSize, {}},
                      {"MSGIDX.BBS", doorkit::MsgIdxRecord::kSize, {}},
                      {"MSGHDR.BBS", doorkit::MsgHdrRecord::kSize, {}},
                      {"MSGTXT.BBS", doorkit::MsgTxtRecord::kSize, {}},
                      {"MSGTOIDX.BBS", doorkit::MsgToIdxRecord::kSize, {}}};
  // The first missing file ends the check with one warning. Past this loop the five sizes are
  // known, which is what lets the code below dereference them unchecked.
  for (BaseFile& file : files) {
    file.size = platform::FileSizeOf(dir + file.name);
    if (!file.size) {
      report.Warn("message base", dir + file.name + " missing: no notice is posted");
      return;
    }
  }
  const auto records = [](const BaseFile& file) { return static_cast<std::size_t>(*file.size) / file.recordSize; };
  // Begins at the second entry, because MSGINFO.BBS is held to a different rule: at least one full
  // record, with extra bytes tolerated.
  const bool whole = std::all_of(std::begin(files) + 1, std::end(files), [](const BaseFile& file) {
    return static_cast<std::size_t>(*file.size) % file.recordSize == 0;
  });
  // The text file is left out of the comparison, since one message can fill several text records.
  // With 12 index, 12 header and 11 addressee records the base counts as damaged; three empty
  // files agree and give 0 messages.
  const bool agree = records(files[1]) == records(files[2]) && records(files[2]) == records(files[4]);
  if (static_cast<std::size_t>(*files[0].size) < files[0].recordSize || !whole || !agree) {
    report.Warn("message base", "damaged in " + dir + " (the index, header and addressee files disagree): " +
                                    "the door posts nothing into it");
  } else {
    report.Ok("message base", std::to_string(records(files[2])) + " messages in " + dir);
  }
}

}  // namespace

// The result is assigned even when it is empty, so a failed read also clears a caller left in the
// context.
void CheckDropFilesStep(CheckReport& report, CheckContext& context) {
  context.caller = doorkit::Session().ExitInfoBased ? CheckBoardDropFiles(report) : CheckHostDropFiles(report);
}

void CheckFeaturesStep(CheckReport& report, CheckContext& context) {
  if (context.config) CheckFeatures(report);
}

void CheckUsersFileStep(CheckReport& report, CheckContext& context) {
  if (context.config) CheckUsersFile(report, *context.config);
}

void CheckMessageBaseStep(CheckReport& report, CheckContext& context) {
  if (context.config) CheckMessageBase(report, *context.config);
}

}  // namespace door
