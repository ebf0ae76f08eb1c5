// Whole runs of the door, from the kit's start to the end of its exit routine, on a RemoteAccess
// 1.10 board (so the drop file is converted in and back), broken at every call that changes the
// disk: the process killed there, or the write failing with a full disk. Whatever the break, the
// board's files are each whole: EXITINFO.BBS, DORINFO1.DEF and TELVER.CFG in their old state or a
// new one, the saved copy of EXITINFO.BBS there for as long as the file is not back in the board's
// layout, the message base readable, and the logs and lists made of whole lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>

#include "door/board_fixture.h"
#include "door/scripted_modem.h"
#include "door/start_up.h"
#include "door/trapexit.h"
#include "doorkit/drop_test_support.h"
#include "doorkit/environment.h"
#include "doorkit/message_base.h"
#include "doorkit/time_keeping.h"
#include "exitconv/exit_info_layout.h"
#include "platform/process.h"
#include "platform/signals.h"
#include "support/hudson_reader.h"
#include "support/scoped_env.h"

namespace door {
namespace {

using exitconv::ExitInfoLayout;
using exitconv::ExitInfoRec;
using testsupport::DiskFault;
using testsupport::Outcome;

// The RemoteAccess 1.10 fields the door may change, as (offset, width): flag sets, security
// level, time used, time limit, subscription date. All other bytes stay as the board wrote them.
constexpr std::pair<std::size_t, std::size_t> kChangedFields110[] = {
    {361, 4}, {373, 2}, {387, 2}, {435, 2}, {1089, 9}};

std::uint16_t U16At(const platform::Bytes& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

struct Scenario {
  const char* name;
  std::string voicePhone;  // the caller's voice number on record
  bool makeLongDistance;   // the board's policy
  std::string keys;        // what the caller types, all at once
  int exitCode;            // of the whole run
  std::size_t notices;     // messages posted by the whole run
  bool twitEntry;          // the run adds to TELVER.TWT
  bool callBack = false;   // the line is a modem that calls the caller back
};

// The caller's voice number is long distance and the board makes no such callbacks: the door
// gives the provisional level and posts two notices. Keys: any key after the information screen,
// the voice line, a key after the screening and one after the refusal.
const Scenario kLongDistanceRefused{"LongDistanceRefused", "212-555-1234", false, " 1    ", 0, 2, false};
// A joke number typed by the caller: the door locks the caller out, notes it in the twit list,
// drops the line and posts the NOTUSED notice.
const Scenario kJokeNumberLockedOut{"JokeNumberLockedOut", "313-555-1234", true, " 33139111234Y    ", 0, 1, true};
// The whole verification: the local voice number confirmed, the door hangs up and calls back, the
// caller answers and gives the password (empty in the board's record), and is upgraded, listed in
// TELVER.OK and sent two notices. Keys on the first call: as for the local number, then a key
// after the explanation, yes to the modem question and a key before the hang-up.
const Scenario kVerifiedByCallBack{"VerifiedByCallBack", "313-555-1234", true, " 1  YxYx", 0, 2, false, true};

void PrintTo(const Scenario& scenario, std::ostream* os) { *os << scenario.name; }

// A real small filesystem: a tmpfs mounted over a directory (root only), whose free space the test
// sets in whole pages with a filler file. Unmounted at the end, uncovering the directory again.
class SmallDisk {
 public:
  static constexpr std::int64_t kPage = 4096;

  explicit SmallDisk(std::string dir) : dir_(std::move(dir)) {
    if (::geteuid() == 0 && ::mount("tmpfs", dir_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=2m,mode=0755") == 0)
      mounted_ = true;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  std::int64_t FreePages() const {
    struct statvfs fs{};
    ::statvfs(dir_.c_str(), &fs);
    return static_cast<std::int64_t>(fs.f_bavail) * static_cast<std::int64_t>(fs.f_frsize) / kPage;
  }
  // Fills the disk until `pages` pages are left (none: until a write finds no room), past the
  // program's own system calls.
  void LeaveFree(std::int64_t pages) {
    const int fd = ::open(Filler().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const std::vector<char> page(kPage, 'f');
    while (FreePages() > pages && ::write(fd, page.data(), page.size()) > 0) {
    }
    ::close(fd);
  }
  void Unfill() const { std::filesystem::remove(Filler()); }

 private:
  std::string Filler() const { return dir_ + "zz-filler"; }
  std::string dir_;
  bool mounted_ = false;
};

class DiskFaultsTest : public BoardTest, public ::testing::WithParamInterface<Scenario> {
 protected:
  DiskFaultsTest() {
    platform::RecordInvocation(dir.File("telver"));
    WriteList("NOTUSED.MSG", {"Not used", "Reason follows"});
  }

  // Lays out the board with the caller's time short (the start tops it up a minute at a time) and
  // EXITINFO.BBS in the RemoteAccess 1.10 layout; remembers the files as the board wrote them.
  void LayOutBoard() {
    caller.voicePhone = GetParam().voicePhone;
    cfg.MakeLongDistance = GetParam().makeLongDistance;
    cfg.UpdateSecurity = true;
    cfg.LdSubDays = 30;
    cfg.TwitSubDays = 5;
    cfg.ModemInit = "ATZ";
    cfg.DialPrefix = "ATDT";
    cfg.PasswordTries = 3;
    cfg.RedialCount = 2;
    cfg.CarrierWaitSecs = 30;
    cfg.RedialDelaySecs = 5;
    cfg.ValidatedSubDays = 30;
    cfg.UpdateSecurity = true;
    WriteList("VERIFIED.MSG", {"Verified", "A caller was verified"});
    OpenBoard();
    std::string dorinfo = dir.Read("DORINFO1.DEF");
    dorinfo.replace(dorinfo.rfind("30\r\n"), 4, "6\r\n");
    dir.Write("DORINFO1.DEF", dorinfo);
    ExitInfoRec rec = ExitInfoOnDisk();
    rec.Set(ExitInfoRec::kTimeLimit, 6);
    rec.Set(ExitInfoRec::kTimeUsed, 20);
    platform::Bytes saved(exitconv::RecordSize(ExitInfoLayout::kRemoteAccess110));
    for (std::size_t i = 0; i < saved.size(); ++i) saved[i] = static_cast<std::uint8_t>(i * 7 % 251);
    for (const std::size_t text : {241, 277, 303, 319, 332, 345, 351, 420, 426, 453, 459, 929, 965, 1046, 1080, 1089, 1103})
      saved[text] = 0;
    for (std::size_t i = 0; i < 50; ++i) saved[478 + 9 * i] = 0;
    for (std::size_t i = 0; i < 5; ++i) saved[1185 + 41 * i] = 0;
    oldExitInfo = exitconv::ConvertFromExitInfo(ExitInfoLayout::kRemoteAccess110, saved, rec);
    testsupport::WriteBytes(dir.File("EXITINFO.BBS"), oldExitInfo);
    oldDorinfoLines = *platform::ReadTextLines(dir.File("DORINFO1.DEF"));
    oldConfig = dir.Read("TELVER.CFG");
    board = Snapshot();
  }

  // Every file of the program directory and the message base, by name.
  std::map<std::string, platform::Bytes> Snapshot() const {
    std::map<std::string, platform::Bytes> files;
    for (const std::string& d : {dir.Path(), systemDir})
      for (const auto& entry : std::filesystem::directory_iterator(d))
        if (entry.is_regular_file()) files[entry.path().string()] = testsupport::FileBytes(entry.path().string());
    return files;
  }
  void Restore() const {
    for (const std::string& d : {dir.Path(), systemDir})
      for (const auto& entry : std::filesystem::directory_iterator(d))
        if (entry.is_regular_file() && !board.contains(entry.path().string())) std::filesystem::remove(entry);
    for (const auto& [path, bytes] : board) testsupport::WriteBytes(path, bytes);
  }

  // The whole run of the door, as the program runs it, on the test's devices.
  platform::ExitState RunDoor() {
    port.PurgeInput();
    port.SetCarrier(true);
    if (GetParam().callBack) {
      modem = std::make_unique<testsupport::ScriptedModem>(clock);
      modem->CallerTypes(GetParam().keys);
      modem->OnDial("CONNECT 2400");
      modem->CallerTypesOnCallBack("x" + passwordTyped + "\r");
      doorkit::KitDevices().port = modem.get();
    } else {
      port.Type(GetParam().keys);
    }
    return platform::RunToExit(
        [this] {
          doorkit::StartKit([] {}, Trapexit);
          StartDoor(doorArgs);
          RunMainSequence();
        },
        doorkit::KitExitHandler);
  }

  // EXITINFO.BBS is whole: in the board's layout with only the door's fields changed, or in the
  // door's layout beside an intact saved copy.
  void ExpectExitInfoWhole() const {
    const platform::Bytes now = testsupport::FileBytes(dir.File("EXITINFO.BBS"));
    if (now.size() == exitconv::kExitInfoSize) {
      ASSERT_TRUE(dir.Exists("EXITINFO.110")) << "the door's layout without the board's copy";
      EXPECT_EQ(testsupport::FileBytes(dir.File("EXITINFO.110")), oldExitInfo);
      const ExitInfoRec rec = ExitInfoRec::FromBytes(now);
      ExpectDoorFieldsPlausible(rec.Get(ExitInfoRec::kSecurityLevel), rec.Get(ExitInfoRec::kTimeLimit),
                                static_cast<std::uint16_t>(rec.Get(ExitInfoRec::kTimeUsed)));
      ExpectAccountWhole(rec.Get(ExitInfoRec::kSecurityLevel), rec.Get(ExitInfoRec::FlagSet(0)),
                         rec.Get(ExitInfoRec::kSubDate));
      const platform::Bytes back = exitconv::ConvertFromExitInfo(ExitInfoLayout::kRemoteAccess110, oldExitInfo, rec);
      ExpectOnlyDoorFieldsChanged(back);
      return;
    }
    ASSERT_EQ(now.size(), oldExitInfo.size());
    ExpectDoorFieldsPlausible(U16At(now, 373), U16At(now, 435), U16At(now, 387));
    ExpectOnlyDoorFieldsChanged(now);
    ExpectAccountWhole(U16At(now, 373), now[361], std::string(now.begin() + 1090, now.begin() + 1090 + now[1089]));
  }
  // The verification's upgrade is one write: the caller's level, flags and subscription date are
  // all as the board left them or all raised.
  void ExpectAccountWhole(std::uint16_t security, std::uint8_t flagsA, const std::string& subDate) const {
    if (!GetParam().callBack) return;
    const bool old = security == caller.security && flagsA == 0x02 && subDate == "01-01-93";
    const bool raised = security == cfg.ValidatedSecurity && flagsA == 0x01 && subDate == "04-15-93";
    EXPECT_TRUE(old || raised) << security << " " << int{flagsA} << " " << subDate;
  }
  void ExpectDoorFieldsPlausible(std::uint16_t security, std::uint16_t timeLimit, std::uint16_t timeUsed) const {
    EXPECT_THAT(security, ::testing::AnyOf(0, caller.security, cfg.LdSecurity, cfg.ValidatedSecurity));
    EXPECT_GE(timeLimit, 6);
    EXPECT_LE(timeLimit, 16);
    EXPECT_EQ(timeLimit + timeUsed, 26) << "time given is time not used";
  }
  void ExpectOnlyDoorFieldsChanged(platform::Bytes bytes) const {
    for (const auto& [offset, width] : kChangedFields110)
      std::copy_n(oldExitInfo.begin() + static_cast<std::ptrdiff_t>(offset), width,
                  bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    EXPECT_EQ(bytes, oldExitInfo);
  }

  // DORINFO1.DEF: twelve whole lines, of which only the security level and the minutes change.
  void ExpectDorinfoWhole() const {
    const auto lines = platform::ReadTextLines(dir.File("DORINFO1.DEF"));
    ASSERT_TRUE(lines);
    const std::string text = dir.Read("DORINFO1.DEF");
    ASSERT_EQ(lines->size(), 12u) << text;
    EXPECT_TRUE(text.ends_with("\r\n")) << text;
    for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ((*lines)[i], oldDorinfoLines[i]);
    EXPECT_THAT((*lines)[10], ::testing::AnyOf("0", std::to_string(caller.security), std::to_string(cfg.LdSecurity),
                                               std::to_string(cfg.ValidatedSecurity)));
    const int minutes = std::stoi((*lines)[11]);
    EXPECT_GE(minutes, 0);
    EXPECT_LE(minutes, 16);
  }

  // The logs and the twit list hold whole lines; the message base reads as a board reads it.
  void ExpectTextFilesWhole() const {
    for (const char* name : {"ZUZ01.LOG", "TELVER01.ERR", "TELVER.TWT", "TELVER.OK"}) {
      if (!dir.Exists(name)) continue;
      const std::string text = dir.Read(name);
      EXPECT_TRUE(text.empty() || text.ends_with("\r\n")) << name << ": " << text;
    }
  }
  // The message base as a board reads it. A posting stopped between its appends may leave one
  // record more in some of its files; the next posting cuts those remains off, so a base that is
  // out of line must come back in line with one more message.
  void ExpectMessageBaseWhole(std::size_t atMost) const {
    testsupport::HudsonBase base = testsupport::ReadHudsonBase(systemDir);
    if (!base.problems.empty()) {
      doorkit::Session().Bbs = doorkit::BbsType::kRemoteAccess200;
      doorkit::MsgHeader() = doorkit::MsgHdrRecord{};
      doorkit::MsgHeader().Set(doorkit::MsgHdrRecord::kBoard, 1);
      ASSERT_EQ(doorkit::PostMsg(0, systemDir), doorkit::post::kPosted);
      base = testsupport::ReadHudsonBase(systemDir);
      ++atMost;
    }
    EXPECT_THAT(base.problems, ::testing::IsEmpty());
    EXPECT_LE(base.messages.size(), atMost);
    for (const testsupport::HudsonMessage& message : base.messages) EXPECT_FALSE(message.text.empty());
  }

  void ExpectBoardWhole() {
    ExpectExitInfoWhole();
    ExpectDorinfoWhole();
    EXPECT_EQ(dir.Read("TELVER.CFG"), oldConfig) << "the door never writes its configuration";
    ExpectTextFilesWhole();
    ExpectMessageBaseWhole(GetParam().notices);
  }

  std::vector<std::string> doorArgs;
  std::string passwordTyped;  // on the call back
  testsupport::ScopedCurrentDir inNodeDir{dir.Path()};
  testsupport::ScopedEnv noDebug{"ZQ_DEBUG", std::nullopt};
  testsupport::ScopedEnv noSemaphores{"RASEM", std::nullopt};
  testsupport::ScopedEnv systemDirVariable{"RA", systemDir};
  platform::Bytes oldExitInfo;
  std::vector<std::string> oldDorinfoLines;
  std::string oldConfig;
  std::map<std::string, platform::Bytes> board;
  std::unique_ptr<testsupport::ScriptedModem> modem;
};

TEST_P(DiskFaultsTest, AnUnbrokenRunEndsWithTheBoardsLayoutBack) {
  LayOutBoard();
  const platform::ExitState end = RunDoor();
  EXPECT_EQ(end.code, GetParam().exitCode);
  EXPECT_FALSE(end.faultSite);
  EXPECT_FALSE(dir.Exists("EXITINFO.110"));
  EXPECT_EQ(testsupport::FileBytes(dir.File("EXITINFO.BBS")).size(), oldExitInfo.size());
  ExpectBoardWhole();
  EXPECT_EQ(testsupport::ReadHudsonBase(systemDir).messages.size(), GetParam().notices);
  EXPECT_EQ(dir.Exists("TELVER.TWT"), GetParam().twitEntry);
  EXPECT_EQ(dir.Exists("TELVER.OK"), GetParam().callBack);
}

// A message base whose counters file is shorter than its record is damaged: the notices are not
// posted into it, each refusal is logged, and the run ends as it would have; a verified caller
// keeps the verification.
TEST_P(DiskFaultsTest, ADamagedMessageBaseLeavesTheRunsEndAlone) {
  LayOutBoard();
  testsupport::WriteBytes(systemDir + "MSGINFO.BBS", platform::Bytes(100, 0));
  const std::map<std::string, platform::Bytes> before = Snapshot();
  const platform::ExitState end = RunDoor();
  EXPECT_EQ(end.code, GetParam().exitCode);
  EXPECT_FALSE(end.faultSite);
  for (const char* name : {"MSGINFO.BBS", "MSGIDX.BBS", "MSGHDR.BBS", "MSGTXT.BBS", "MSGTOIDX.BBS"})
    EXPECT_EQ(testsupport::FileBytes(systemDir + name), before.at(systemDir + name)) << name;
  const std::vector<std::string> log = LogTexts();
  EXPECT_EQ(std::ranges::count(log, "Message Base Damaged: Nothing Posted"), static_cast<long>(GetParam().notices));
  const platform::Bytes exitInfo = testsupport::FileBytes(dir.File("EXITINFO.BBS"));
  ASSERT_EQ(exitInfo.size(), oldExitInfo.size());
  if (GetParam().callBack) {
    EXPECT_EQ(U16At(exitInfo, 373), cfg.ValidatedSecurity) << "the verification stands";
  }
}

TEST_P(DiskFaultsTest, AKillAtAnyWriteLeavesEveryFileWhole) {
  LayOutBoard();
  int kills = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("killed at disk call " + std::to_string(n));
    Restore();
    const Outcome outcome = testsupport::RunKilledAt(n, [this] { RunDoor(); });
    ExpectBoardWhole();
    if (outcome != Outcome::kKilled) {
      EXPECT_EQ(outcome, Outcome::kCompleted);
      EXPECT_FALSE(dir.Exists("EXITINFO.110"));
      break;
    }
    ++kills;
    ASSERT_LT(kills, 500) << "the run never completes";
  }
  EXPECT_GE(kills, 20);
}

TEST_P(DiskFaultsTest, AFullDiskAtAnyWriteEndsThroughTheExitPath) {
  LayOutBoard();
  for (int n = 1;; ++n) {
    SCOPED_TRACE("full disk at disk call " + std::to_string(n));
    Restore();
    DiskFault::target = n;
    DiskFault::count = 0;
    DiskFault::kind = DiskFault::Kind::kNoSpace;
    platform::ExitState end;
    {
      const platform::ScopedSyscalls faults(DiskFault::Table());
      end = RunDoor();
    }
    ExpectBoardWhole();
    if (DiskFault::count < n) {
      EXPECT_EQ(end.code, GetParam().exitCode) << "every write done, none failed";
      break;
    }
    // The failed write ends the run with a disk write error, or with code 5 where the drop-file
    // conversion reports its own failure; a failure inside the exit routine itself has no log to
    // go to but the process's error output.
    EXPECT_THAT(end.code, ::testing::AnyOf(101, 5, GetParam().exitCode));
    // A fault of the run itself is reported by the exit routine, which then clears it. A failed
    // conversion back ends the exit routine itself with code 5, leaving the saved copy for the board.
    if (end.code != GetParam().exitCode && !end.faultSite && !dir.Exists("EXITINFO.110")) {
      EXPECT_THAT(dir.Read("TELVER01.ERR"), ::testing::AnyOf(::testing::HasSubstr("   Error : 101 ("),
                                                            ::testing::HasSubstr("   Cannot Find ExitInfo.Bbs\r\n")));
    }
    ASSERT_LT(n, 500) << "the run never completes";
  }
}

// SIGTERM and SIGHUP at every step of the run, up to the last disk call of the exit routine (each
// disk call is a step: every log line, list line and drop-file write is one): the run ends with
// the signal's code and log lines every time, and the exit routine still does all its work, so
// the board's files are whole and EXITINFO.BBS is back in the board's layout.
TEST_P(DiskFaultsTest, ASignalAtAnyStepEndsWithItsCodeAndLogLines) {
  LayOutBoard();
  platform::InstallSignalHandlers();
  struct Signal {
    int signo;
    int exitCode;
    const char* reason;  // in the error log
  };
  for (const Signal signal : {Signal{SIGTERM, 255, "Terminated by the system"}, Signal{SIGHUP, 1, "Carrier Lost"}}) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(signal.reason) + " at disk call " + std::to_string(n));
      Restore();
      DiskFault::target = n;
      DiskFault::count = 0;
      DiskFault::kind = DiskFault::Kind::kFill;
      DiskFault::fill = [&signal] { ::raise(signal.signo); };
      platform::ExitState end;
      {
        const platform::ScopedSyscalls signalling(DiskFault::Table());
        end = RunDoor();
      }
      if (DiskFault::count < n) break;
      EXPECT_EQ(end.code, signal.exitCode);
      EXPECT_FALSE(end.faultSite);
      ExpectBoardWhole();
      EXPECT_FALSE(dir.Exists("EXITINFO.110"));
      EXPECT_EQ(testsupport::FileBytes(dir.File("EXITINFO.BBS")).size(), oldExitInfo.size());
      ASSERT_TRUE(dir.Exists("TELVER01.ERR"));
      EXPECT_THAT(dir.Read("TELVER01.ERR"), ::testing::HasSubstr(signal.reason));
      const std::vector<std::string> log = LogTexts();
      if (signal.signo == SIGTERM) {
        EXPECT_THAT(log, ::testing::Contains("Terminated by the system"));
      }
      const bool upgraded = U16At(testsupport::FileBytes(dir.File("EXITINFO.BBS")), 373) == cfg.ValidatedSecurity;
      if (GetParam().callBack && upgraded) {
        EXPECT_THAT(log, ::testing::Contains("The upgrade was written before the end: it stays"));
      }
      ASSERT_LT(n, 500) << "the run never completes";
    }
  }
}

// A GAP/PCBoard DOOR.SYS of 52 lines for the caller of the board, password SECRET; `level` and
// `expiry` are lines 15 and 25.
std::string DoorSysOfCaller(const std::string& level, const std::string& expiry) {
  std::string text;
  for (int n = 1; n <= 52; ++n) {
    switch (n) {
      case 1: text += "COM1:"; break;
      case 5: text += "2400"; break;
      case 10: text += "JOHN MCDONALD"; break;
      case 11: text += "Detroit, MI"; break;
      case 12: text += "313-555-1234"; break;
      case 13: text += "313-555-9876"; break;
      case 14: text += "SECRET"; break;
      case 15: text += level; break;
      case 19: text += "30"; break;
      case 20: text += "GR"; break;
      case 25: text += expiry; break;
      default: text += "x" + std::to_string(n);
    }
    text += "\r\n";
  }
  return text;
}

// The same runs with the caller read from DOOR.SYS (/DOORSYS), which takes the upgrade in its
// lines 15 and 25; EXITINFO.BBS and DORINFO1.DEF lie beside it untouched.
class DoorSysRunTest : public DiskFaultsTest {
 protected:
  void LayOutDoorSysBoard() {
    LayOutBoard();
    doorArgs = {"/DOORSYS"};
    passwordTyped = "secret";
    dir.Write("DOOR.SYS", oldDoorSys);
    board = Snapshot();
  }
  const std::string oldDoorSys = DoorSysOfCaller("10", "01/01/93");
  const std::string upgradedDoorSys = DoorSysOfCaller("100", "04/15/93");
};

TEST_P(DoorSysRunTest, AKillAtAnyWriteLeavesDoorSysWhollyOldOrNew) {
  LayOutDoorSysBoard();
  for (int n = 1;; ++n) {
    SCOPED_TRACE("killed at disk call " + std::to_string(n));
    Restore();
    const Outcome outcome = testsupport::RunKilledAt(n, [this] { RunDoor(); });
    const std::string now = dir.Read("DOOR.SYS");
    EXPECT_TRUE(now == oldDoorSys || now == upgradedDoorSys) << now;
    ExpectBoardWhole();
    if (outcome != Outcome::kKilled) {
      EXPECT_EQ(outcome, Outcome::kCompleted);
      EXPECT_EQ(now, upgradedDoorSys);
      break;
    }
    ASSERT_LT(n, 500) << "the run never completes";
  }
}

// Another program rewrites DOOR.SYS in place while the door runs: it cuts the file, writes a first
// part, then the rest, each at one of the door's disk calls, starting at each in turn. Whenever the
// door reads the file then, it finds fewer lines or another end than it read at start and writes
// nothing back (exit code 4, the reason in the error log); a DOOR.SYS shorter than the whole is
// never renamed into place.
TEST_P(DoorSysRunTest, ADoorSysRewrittenInPlaceAtAnyStepIsNeverReplacedByAShorterFile) {
  LayOutDoorSysBoard();
  const std::size_t parts[] = {oldDoorSys.find("x21"), oldDoorSys.find("x31"), oldDoorSys.size() - 1};
  for (const std::size_t firstPart : parts) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE("first part of " + std::to_string(firstPart) + " bytes, cut at disk call " + std::to_string(n));
      Restore();
      int host = -1;
      int stage = 0;
      auto hostStep = [&] {
        if (stage == 0) host = ::open(dir.File("DOOR.SYS").c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (stage == 1) {
          EXPECT_EQ(::write(host, oldDoorSys.data(), firstPart), static_cast<ssize_t>(firstPart));
        }
        if (stage == 2) {
          const std::size_t rest = oldDoorSys.size() - firstPart;
          EXPECT_EQ(::write(host, oldDoorSys.data() + firstPart, rest), static_cast<ssize_t>(rest));
        }
        ++stage;
      };
      DiskFault::target = n;
      DiskFault::count = 0;
      DiskFault::kind = DiskFault::Kind::kFill;
      DiskFault::fill = [&] {
        hostStep();
        if (stage < 3) DiskFault::target = DiskFault::count + 1;
      };
      platform::ExitState end;
      {
        const platform::ScopedSyscalls rewriting(DiskFault::Table());
        end = RunDoor();
      }
      const bool reached = stage > 0;
      while (reached && stage < 3) hostStep();
      if (host >= 0) ::close(host);
      if (!reached) break;
      EXPECT_THAT(end.code, ::testing::AnyOf(0, 4));
      const std::string now = dir.Read("DOOR.SYS");
      EXPECT_TRUE(now == oldDoorSys || now == upgradedDoorSys) << now;
      for (const std::string& line : LogTexts()) {
        if (line.starts_with("DOOR.SYS changed while the door ran")) {
          EXPECT_EQ(end.code, 4);
          EXPECT_THAT(dir.Read("TELVER01.ERR"), ::testing::HasSubstr(line));
        }
      }
      ASSERT_LT(n, 500) << "the run never completes";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, DoorSysRunTest, ::testing::Values(kVerifiedByCallBack),
                         [](const auto& info) { return std::string(info.param.name); });

// The board on a real small filesystem. The run on it ends with the board's layout back, whatever
// the room: EXITINFO.BBS in the board's size, no saved copy, no temporary file, every file whole.
class SmallDiskTest : public DiskFaultsTest {
 protected:
  // Mounts the disk over the program directory and lays the board out on it; false (the test
  // skipped) where no tmpfs can be mounted.
  bool PutBoardOnSmallDisk() {
    LayOutBoard();
    disk = std::make_unique<SmallDisk>(dir.Path());
    if (!disk->Mounted()) return false;
    std::filesystem::create_directories(systemDir);
    Restore();
    // Relative names (the drop files) must reach the mounted directory, not the one under it.
    EXPECT_EQ(::chdir(dir.Path().c_str()), 0);
    return true;
  }
  void ExpectBoardsLayoutBack() {
    disk->Unfill();  // room for the checks, which may repair the message base
    EXPECT_EQ(testsupport::FileBytes(dir.File("EXITINFO.BBS")).size(), oldExitInfo.size());
    EXPECT_FALSE(dir.Exists("EXITINFO.110"));
    for (const std::string& name : testsupport::Entries(dir.Path())) EXPECT_FALSE(name.ends_with(".tmp")) << name;
    ExpectBoardWhole();
  }
  // The error log tells of a way back over the saved copy (where it had room for the entry).
  bool WroteOverTheSavedCopy() const {
    return dir.Exists("TELVER01.ERR") && dir.Read("TELVER01.ERR").find(", written over ") != std::string::npos;
  }
  std::unique_ptr<SmallDisk> disk;
  int mended = 0;
};

constexpr const char* kNoTmpfs =
    "mounting a small tmpfs needs root (CI runs the suite as root): the full-disk runs on a real "
    "filesystem were skipped";

// From no free page up, one page more each run, until the run ends as it does with room.
TEST_P(SmallDiskTest, FromNoRoomUpAPageAtATime) {
  if (!PutBoardOnSmallDisk()) GTEST_SKIP() << kNoTmpfs;
  std::int64_t pages = 0;
  for (;; ++pages) {
    SCOPED_TRACE(std::to_string(pages) + " pages free");
    Restore();
    disk->LeaveFree(pages);
    ASSERT_EQ(disk->FreePages(), pages);
    const platform::ExitState end = RunDoor();
    EXPECT_THAT(end.code, ::testing::AnyOf(GetParam().exitCode, 5, 101));
    ExpectBoardsLayoutBack();
    mended += WroteOverTheSavedCopy();
    if (end.code == GetParam().exitCode && !dir.Exists("TELVER01.ERR")) break;
    ASSERT_LT(pages, 100) << "the run never fits";
  }
  EXPECT_GE(pages, 3);
  std::printf("[ small disk ] %s: fits from %lld free pages; %d runs went back over the saved copy\n",
              GetParam().name, static_cast<long long>(pages), mended);
}

// With room enough, the disk is filled up at each disk-changing call of the run in turn.
TEST_P(SmallDiskTest, FilledUpWhileTheDoorRuns) {
  if (!PutBoardOnSmallDisk()) GTEST_SKIP() << kNoTmpfs;
  testsupport::DiskFault::fill = [this] { disk->LeaveFree(0); };
  int n = 1;
  for (;; ++n) {
    SCOPED_TRACE("filled at disk call " + std::to_string(n));
    Restore();
    testsupport::DiskFault::target = n;
    testsupport::DiskFault::count = 0;
    testsupport::DiskFault::kind = DiskFault::Kind::kFill;
    platform::ExitState end;
    {
      const platform::ScopedSyscalls filling(DiskFault::Table());
      end = RunDoor();
    }
    EXPECT_THAT(end.code, ::testing::AnyOf(GetParam().exitCode, 5, 101));
    ExpectBoardsLayoutBack();
    mended += WroteOverTheSavedCopy();
    if (DiskFault::count < n) break;
    ASSERT_LT(n, 500) << "the run never completes";
  }
  EXPECT_GE(mended, 1) << "no run needed the way back without new disk space";
  std::printf("[ small disk ] %s: filled at each of %d disk calls; %d runs went back over the saved copy\n",
              GetParam().name, n - 1, mended);
}

INSTANTIATE_TEST_SUITE_P(Runs, SmallDiskTest, ::testing::Values(kLongDistanceRefused, kJokeNumberLockedOut, kVerifiedByCallBack),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Runs, DiskFaultsTest, ::testing::Values(kLongDistanceRefused, kJokeNumberLockedOut, kVerifiedByCallBack),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace door
