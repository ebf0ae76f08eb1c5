#include "door/check_mode.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <optional>

#include "config/callback_config.h"
#include "config/config_file.h"
#include "door/check_report.h"
#include "door/command_line.h"
#include "door/door_state.h"
#include "door/exit_codes.h"
#include "door/features_off.h"
#include "door/host_drop_files.h"
#include "door/number_lists.h"
#include "door/program_dir_check.h"
#include "door/users_file.h"
#include "doorkit/door_sys.h"
#include "doorkit/drop_file_readers.h"
#include "doorkit/message_base.h"
#include "doorkit/session.h"
#include "doorkit/strings.h"
#include "exitconv/exit_info_layout.h"
#include "platform/curses_renderer.h"
#include "platform/files.h"
#include "platform/line_settings.h"
#include "platform/process.h"
#include "platform/run_error.h"
#include "platform/terminal_type.h"
#include "platform/tty_port.h"
#include "platform/untrusted_file.h"
#include "platform/uucp_lock.h"

namespace door {
namespace {

using exitconv::ExitInfoRec;
using platform::EntryKind;

// The screens the door shows in place of its built-in ones, and the notices it posts.
constexpr const char* kScreens[] = {"precall.txt", "explain.txt", "addphone.txt", "askphone.txt", "telsysop.txt",
                                    "NO_LD.TXT",   "lochang.txt", "ldhang.txt"};
constexpr const char* kNotices[] = {"WELCOME.MSG", "VERIFIED.MSG", "FAILPW.MSG", "NOTUSED.MSG",
                                    "LDUPDATE.MSG", "NONEED.MSG",  "IEMSI.MSG"};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool MayWrite(const std::string& path) { return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }

// A file of the board, found whatever its case, or nothing when it is not there.
std::optional<std::string> Found(std::string_view dosPath) {
  const platform::ResolvedName name = platform::ResolveName(dosPath);
  if (!name.exists) return std::nullopt;
  return name.path;
}

// The end of a kit step that met a fault or asked for an exit, as words for the report.
std::string EndText(const platform::ProgramEnd& end) {
  return "the door ends with exit code " + std::to_string(end.code) +
         (end.cause.Known() ? " (" + end.cause.step + ")" : std::string());
}
std::string FaultText(const platform::RunTimeError& fault) {
  return "the door ends with run-time error " + std::to_string(fault.Code()) + " (" + fault.what() + ")";
}

void CheckProgramDir(CheckReport& report, const std::string& dir) {
  if (const std::optional<std::string> problem = ProgramDirProblem(dir, ZQ_INSTALL_BINDIR)) {
    report.Fail("program directory", *problem);
  } else {
    report.Ok("program directory", dir + " (the door may write there)");
  }
}

std::optional<config::CallbackConfig> CheckConfig(CheckReport& report, const std::string& dir) {
  std::optional<config::CallbackConfig> cfg;
  try {
    cfg = config::LoadDoorConfig(dir);
  } catch (const platform::RunTimeError& error) {
    report.Fail("TELVER.CFG", FaultText(error));
    return std::nullopt;
  }
  if (!cfg) {
    report.Fail("TELVER.CFG", "not found in " + dir + " (run telsetup there)");
    return std::nullopt;
  }
  struct Number {
    const char* name;
    int value;
    config::Range range;
  };
  const Number numbers[] = {
      {"PhoneFormat", cfg->PhoneFormat, config::kPhoneFormatRange},
      {"MessageBoard", cfg->MessageBoard, config::kMessageBoardRange},
      {"RedialCount", cfg->RedialCount, config::kRedialCountRange},
      {"PasswordTries", cfg->PasswordTries, config::kPasswordTriesRange},
      {"CarrierWaitSecs", cfg->CarrierWaitSecs, config::kSecondsRange},
      {"RedialDelaySecs", cfg->RedialDelaySecs, config::kSecondsRange},
      {"ValidatedSecurity", cfg->ValidatedSecurity, config::kSecurityRange},
      {"LdSecurity", cfg->LdSecurity, config::kSecurityRange},
      {"TwitSubDays", cfg->TwitSubDays, config::kSubDaysRange},
      {"ValidatedSubDays", cfg->ValidatedSubDays, config::kSubDaysRange},
      {"LdSubDays", cfg->LdSubDays, config::kSubDaysRange},
  };
  bool inRange = true;
  for (const Number& n : numbers) {
    if (n.value >= n.range.lowest && n.value <= n.range.highest) continue;
    inRange = false;
    report.Warn(std::string("TELVER.CFG ") + n.name, std::to_string(n.value) + " is outside " +
                                                         std::to_string(n.range.lowest) + ".." +
                                                         std::to_string(n.range.highest) + " (telsetup keeps it within)");
  }
  if (inRange) report.Ok("TELVER.CFG", "read, every number within its range");
  if (cfg->DialPrefix.empty()) report.Warn("dial prefix", "empty: the modem is sent the bare number");
  else report.Ok("dial prefix", Quoted(cfg->DialPrefix));
  report.Ok("modem init string", Quoted(cfg->ModemInit));
  const bool threeDigits = cfg->AreaCode.size() == 3 && std::all_of(cfg->AreaCode.begin(), cfg->AreaCode.end(),
                                                                     [](char c) { return c >= '0' && c <= '9'; });
  if (threeDigits) report.Ok("area code", cfg->AreaCode);
  else report.Warn("area code", Quoted(cfg->AreaCode) + " is not three digits: it is never left out of a number");
  return cfg;
}

void CheckLists(CheckReport& report, const std::string& dir) {
  if (Found(dir + std::string(kLocalListName))) report.Ok("TELVER.LOC", "found");
  else report.Fail("TELVER.LOC", "missing: the door ends with exit code 15");
  if (Found(dir + std::string(kOkListName))) report.Ok("TELVER.OK", "found");
  else report.Ok("TELVER.OK", "none yet: the first verified number makes it");
  if (Found(dir + std::string(kBadListName))) report.Ok("TELVER.BAD", "found");
  else report.Ok("TELVER.BAD", "none: no number is barred");
}

// A screen without an extension stands for its ANSI and plain forms: the plain one is shown to
// callers without ANSI graphics, who are told it is missing when only the other is there.
void CheckScreens(CheckReport& report, const std::string& dir) {
  const bool ansi = Found(dir + "UINFO.ANS").has_value();
  const bool plain = Found(dir + "UINFO.ASC").has_value();
  if (ansi && !plain) {
    report.Warn("UINFO", "UINFO.ANS only: a caller without ANSI graphics is told that UINFO.ASC is missing");
  } else if (ansi || plain) {
    report.Ok("UINFO", std::string(ansi ? "UINFO.ANS for ANSI callers, " : "") + "UINFO.ASC" +
                           (ansi ? " for the others" : " for every caller"));
  } else {
    report.Ok("UINFO", "none: the built-in information screen");
  }
  std::string own;
  std::string builtIn;
  for (const char* screen : kScreens) (Found(dir + screen) ? own : builtIn) += std::string(" ") + screen;
  if (!own.empty()) report.Ok("screens of the sysop", own.substr(1));
  if (!builtIn.empty()) report.Ok("built-in screens", builtIn.substr(1));
}

void CheckNotices(CheckReport& report, const std::string& dir, const config::CallbackConfig& cfg) {
  if (cfg.MessageBoard == 0) {
    report.Ok("notices", "MessageBoard is 0: none are posted");
    return;
  }
  std::string found;
  for (const char* notice : kNotices)
    if (Found(dir + notice)) found += std::string(" ") + notice;
  report.Ok("notices", found.empty() ? "no notice file: none are posted" : "posted to board " +
                                                                          std::to_string(cfg.MessageBoard) + ":" + found);
}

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

void ReportCaller(CheckReport& report, const doorkit::DropFileCaller& caller) {
  const ExitInfoRec rec = caller.record.value_or(ExitInfoRec{});
  report.Ok("caller", Quoted(caller.callerName) + ", security level " + std::to_string(caller.callerSecurity) + ", " +
                          std::to_string(caller.timeLeft) + " minutes left, voice " +
                          Quoted(rec.Get(ExitInfoRec::kVoicePhone)) + ", data " +
                          Quoted(rec.Get(ExitInfoRec::kDataPhone)));
  if (caller.localMode.value_or(false)) report.Warn("caller", "a local session: the door verifies no one");
}

void CheckWritable(CheckReport& report, const std::string& item, const std::string& path, const std::string& what,
                   int code) {
  const std::string dir = std::filesystem::path(path).parent_path().string();
  if (MayWrite(path) && MayWrite(dir.empty() ? "." : dir)) {
    report.Ok(item, what + " written back into " + path);
  } else {
    report.Fail(item, path + " or its directory is not writable: the door ends with exit code " + std::to_string(code));
  }
}

// The caller from DORINFO1.DEF and EXITINFO.BBS, and the board type the size of EXITINFO.BBS tells.
std::optional<doorkit::DropFileCaller> CheckBoardDropFiles(CheckReport& report) {
  doorkit::DoorSession& s = doorkit::Session();
  const auto exitInfo = RegularDropFile(report, "exitinfo.bbs", exit_code::kExitInfoMissing);
  const auto dorinfo = RegularDropFile(report, "dorinfo1.def", exit_code::kDorinfoMissing);
  if (!exitInfo || !dorinfo) return std::nullopt;
  const platform::SmallFileRead raw = platform::ReadSmallRegularFile(*exitInfo, ExitInfoRec::kSize + 1);
  const auto layout = exitconv::LayoutOfSize(static_cast<std::int64_t>(raw.bytes.size()));
  if (!layout || raw.cut) {
    report.Fail("EXITINFO.BBS", std::to_string(raw.bytes.size()) + " bytes, no layout the door knows");
    return std::nullopt;
  }
  const platform::ByteSpan bytes(reinterpret_cast<const std::uint8_t*>(raw.bytes.data()), raw.bytes.size());
  s.Bbs = BoardOfLayout(*layout);
  report.Ok("board type", std::string(BoardName(s.Bbs)) + " (EXITINFO.BBS of " + std::to_string(raw.bytes.size()) +
                              " bytes" + (*layout == exitconv::ExitInfoLayout::kRemoteAccess200
                                              ? ")"
                                              : ", converted to the door's layout and back)"));
  const char* variable = doorkit::IsQuickBbs(s.Bbs) ? "QUICK" : "RA";
  const std::string systemDir = platform::GetEnv(variable);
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

std::optional<doorkit::DropFileCaller> CheckHostDropFiles(CheckReport& report) {
  const doorkit::DoorSession& s = doorkit::Session();
  report.Ok("board type", std::string("none: ") + (s.UseDoorSys ? "DOOR.SYS" : "DOOR32.SYS") + " names none");
  const auto door32 = s.UseDoor32Sys ? RegularDropFile(report, "door32.sys", exit_code::kDorinfoMissing)
                                     : std::optional<std::string>();
  if (s.UseDoor32Sys && !door32) return std::nullopt;
  const std::optional<std::string> doorSys =
      s.UseDoorSys ? RegularDropFile(report, "door.sys", exit_code::kDorinfoMissing) : Found("door.sys");
  if (s.UseDoorSys && !doorSys) return std::nullopt;
  if (doorSys && platform::LookBeforeOpen(*doorSys) != EntryKind::kRegular) {
    report.Fail("DOOR.SYS", std::string(platform::EntryKindText(platform::LookBeforeOpen(*doorSys))) +
                                " beside DOOR32.SYS: the door would not read it");
    return std::nullopt;
  }
  doorkit::DropFileCaller caller;
  try {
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

void CheckFeatures(CheckReport& report) {
  for (const std::string& text : FeaturesOff()) report.Warn("feature off", text);
}

void CheckUsersFile(CheckReport& report, const config::CallbackConfig& cfg) {
  const auto layout = UsersLayoutOfBoard(doorkit::Session().Bbs);
  if (!cfg.CheckDuplicates || !cfg.DupCheckUsersBbs || !layout) return;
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
  if (static_cast<std::size_t>(*size) % recordSize == 0) report.Ok("USERS.BBS", text);
  else report.Warn("USERS.BBS", text + ", and a last record cut short");
}

// The five files of the Hudson base, and whether their records agree as a base with no unfinished
// posting has them: as many index, header and addressee records, and a whole MSGINFO.BBS.
void CheckMessageBase(CheckReport& report, const config::CallbackConfig& cfg) {
  const doorkit::DoorSession& s = doorkit::Session();
  if (cfg.MessageBoard == 0 || (s.Bbs == doorkit::BbsType::kNone && !s.PostWithoutBbsType)) return;
  const std::string dir = doorkit::Cut(cfg.UsersBbsPath, config::kUsersBbsPathMax);
  struct BaseFile {
    const char* name;
    std::size_t recordSize;
    std::optional<std::int64_t> size;
  };
  BaseFile files[] = {{"MSGINFO.BBS", doorkit::MsgInfoRecord::kSize, {}},
                      {"MSGIDX.BBS", doorkit::MsgIdxRecord::kSize, {}},
                      {"MSGHDR.BBS", doorkit::MsgHdrRecord::kSize, {}},
                      {"MSGTXT.BBS", doorkit::MsgTxtRecord::kSize, {}},
                      {"MSGTOIDX.BBS", doorkit::MsgToIdxRecord::kSize, {}}};
  for (BaseFile& file : files) {
    file.size = platform::FileSizeOf(dir + file.name);
    if (!file.size) {
      report.Warn("message base", dir + file.name + " missing: no notice is posted");
      return;
    }
  }
  const auto records = [](const BaseFile& file) { return static_cast<std::size_t>(*file.size) / file.recordSize; };
  const bool whole = std::all_of(std::begin(files) + 1, std::end(files), [](const BaseFile& file) {
    return static_cast<std::size_t>(*file.size) % file.recordSize == 0;
  });
  const bool agree = records(files[1]) == records(files[2]) && records(files[2]) == records(files[4]);
  if (static_cast<std::size_t>(*files[0].size) < files[0].recordSize || !whole || !agree) {
    report.Warn("message base", "damaged in " + dir + " (the index, header and addressee files disagree): " +
                                    "the door posts nothing into it");
  } else {
    report.Ok("message base", std::to_string(records(files[2])) + " messages in " + dir);
  }
}

std::string SpeedText(speed_t speed) {
  struct Named {
    speed_t code;
    const char* bps;
  };
  static constexpr Named kSpeeds[] = {{B300, "300"},     {B1200, "1200"},     {B2400, "2400"},   {B4800, "4800"},
                                      {B9600, "9600"},   {B19200, "19200"},   {B38400, "38400"}, {B57600, "57600"},
                                      {B115200, "115200"}, {B230400, "230400"}, {B460800, "460800"}};
  for (const Named& named : kSpeeds)
    if (named.code == speed) return named.bps;
  return "another speed";
}

void CheckLocks(CheckReport& report, const std::string& device) {
  const platform::LineLockCheck locks =
      platform::CheckLineLocks(device, platform::LineSettingsFromEnvironment().lockDir);
  for (const std::string& passed : locks.passedOver) report.Ok("line lock", passed);
  if (!locks.foreign) {
    report.Ok("line lock", "none of another program on " + device);
  } else if (locks.foreign->pid == 0) {
    report.Fail("line lock", locks.foreign->file + " cannot be read (" + std::strerror(locks.foreign->readError) +
                                 "): the door ends with exit code 17 before dialling");
  } else {
    report.Fail("line lock", device + " in use by process " + std::to_string(locks.foreign->pid) + " (" +
                                 locks.foreign->file + "): the door ends with exit code 17 before dialling");
  }
}

// A line handed over as a descriptor: looked at through it, nothing set.
void CheckInheritedLine(CheckReport& report, const std::string& lineName, int fd) {
  const std::string what = platform::LineDescription(lineName);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) {
    report.Fail("line", what + " is not open: the door ends with \"A fossil driver is required\"");
    return;
  }
  termios settings{};
  if (::isatty(fd) != 1 || ::tcgetattr(fd, &settings) != 0) {
    report.Fail("line", what + " is not a terminal: the door ends with \"A fossil driver is required\"");
    return;
  }
  if ((flags & O_ACCMODE) != O_RDWR) {
    report.Fail("line", what + " is not open for reading and writing: the door ends with \"A fossil driver is required\"");
    return;
  }
  const char* name = ::ttyname(fd);
  report.Ok("line", what + (name != nullptr ? std::string(" (") + name + ")" : std::string()) + ", a terminal at " +
                        SpeedText(::cfgetospeed(&settings)) + " bps, CLOCAL " +
                        ((settings.c_cflag & CLOCAL) != 0 ? "on" : "off") + ", CRTSCTS " +
                        ((settings.c_cflag & CRTSCTS) != 0 ? "on" : "off"));
  if (name != nullptr) CheckLocks(report, name);
}

// A line named by its device: looked at, never opened (an open raises DTR on a serial line).
void CheckDeviceLine(CheckReport& report, const std::string& device) {
  const EntryKind kind = platform::LookBeforeOpen(device);
  if (kind != EntryKind::kDevice) {
    report.Fail("line", device + ": " + (kind == EntryKind::kMissing ? "missing" : platform::EntryKindText(kind)) +
                            ": the door ends with \"A fossil driver is required\"");
    return;
  }
  if (::faccessat(AT_FDCWD, device.c_str(), R_OK | W_OK, AT_EACCESS) != 0) {
    report.Fail("line", device + " may not be opened for reading and writing (" + std::strerror(errno) + ")");
    return;
  }
  report.Ok("line", device + ", a device (not opened here: opening a serial line raises its DTR)");
  CheckLocks(report, device);
}

void CheckLine(CheckReport& report, const doorkit::DropFileCaller& caller) {
  if (caller.localMode.value_or(false)) return;
  const std::string lineName =
      caller.comLineName.empty() ? platform::ComDeviceName(caller.comPort.value_or(0)) : caller.comLineName;
  if (const std::optional<int> fd = platform::InheritedDescriptor(lineName)) CheckInheritedLine(report, lineName, *fd);
  else CheckDeviceLine(report, lineName);
  const std::string speed = platform::GetEnv("ZQ_DTE_SPEED");
  if (!speed.empty() && !platform::SpeedFromText(speed))
    report.Warn("ZQ_DTE_SPEED", Quoted(speed) + " is not a speed the door sets: the board's speed stays");
}

// The local screen's terminal: its type, size and character set.
void CheckConsole(CheckReport& report) {
  const std::string console = platform::GetEnv("ZQ_CONSOLE");
  if (doorkit::UpperStr(console) == "NONE") {
    report.Ok("console", "ZQ_CONSOLE=none: no local screen or keys");
    return;
  }
  int fd = STDOUT_FILENO;
  if (!console.empty()) {
    if (platform::LookBeforeOpen(console) != EntryKind::kDevice) {
      report.Warn("console", "ZQ_CONSOLE names " + console + ", which is no terminal: no local screen");
      return;
    }
    fd = ::open(console.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  }
  const std::string variable = !console.empty() && !platform::GetEnv("ZQ_CONSOLE_TERM").empty() ? "ZQ_CONSOLE_TERM"
                                                                                                 : "TERM";
  const platform::TerminalType type = platform::CursesRenderer::Probe(fd, variable);
  winsize size{};
  const bool sized = ::ioctl(fd, TIOCGWINSZ, &size) == 0;
  if (fd != STDOUT_FILENO && fd >= 0) ::close(fd);
  const std::string where = console.empty() ? "standard output" : console;
  if (type.verdict != platform::TerminalType::Verdict::kUsable) {
    report.Warn("console", where + ": " + platform::TerminalTypeProblem(type) + "; the local screen runs headless");
    return;
  }
  report.Ok("console", where + ", " + variable + "=" + type.term + " (drawn as " + type.description + ")");
  if (sized) {
    const std::string dims = std::to_string(size.ws_col) + " x " + std::to_string(size.ws_row);
    if (size.ws_col < 80 || size.ws_row < 24) report.Warn("console size", dims + ": below 80 x 24 only a notice is shown");
    else report.Ok("console size", dims);
  }
  std::setlocale(LC_CTYPE, "");
  report.Ok("character set", std::string(::nl_langinfo(CODESET)));
}

}  // namespace

bool CheckRequested(const std::vector<std::string>& args) {
  return std::find(args.begin(), args.end(), kCheckSwitch) != args.end();
}

int RunCheck(const std::vector<std::string>& args, std::FILE* out) {
  CheckReport report(out);
  ResetDoor();
  doorkit::ResetSession();
  doorkit::DoorSession& s = doorkit::Session();
  s.ExitInfoBased = true;
  ParseCommandLine(args);
  s.DebugEnabled = false;  // the check writes no debug log either
  s.ProgramDir = platform::ProgramDir();
  CheckProgramDir(report, s.ProgramDir);
  const std::optional<config::CallbackConfig> cfg = CheckConfig(report, s.ProgramDir);
  CheckLists(report, s.ProgramDir);
  CheckScreens(report, s.ProgramDir);
  const std::optional<doorkit::DropFileCaller> caller =
      s.ExitInfoBased ? CheckBoardDropFiles(report) : CheckHostDropFiles(report);
  if (cfg) {
    Door().Config = *cfg;
    CheckNotices(report, s.ProgramDir, *cfg);
    CheckFeatures(report);
    CheckUsersFile(report, *cfg);
    CheckMessageBase(report, *cfg);
  }
  if (caller) CheckLine(report, *caller);
  CheckConsole(report);
  return report.ExitCode();
}

}  // namespace door
