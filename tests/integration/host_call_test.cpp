// The real door started as the Linux bulletin-board hosts of today start it: the caller's line as
// standard input and output (a getty-started board) or as a descriptor DOOR32.SYS names, the
// caller read from DOOR.SYS or DOOR32.SYS, the upgrade written back into DOOR.SYS.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <regex>

#include "call_rig.h"
#include "exitconv/exit_info_rec.h"
#include "support/live_process.h"

namespace {

using exitconv::ExitInfoRec;
using testsupport::AnswerCallBackSteps;
using testsupport::CallRig;
using testsupport::DoorStart;
using testsupport::FirstCallSteps;
using testsupport::WithoutAnsi;
using ::testing::Contains;
using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;
using ::testing::MatchesRegex;
using ::testing::Not;

const std::string kVerifiedCall = FirstCallSteps() + AnswerCallBackSteps() +
                                  "expect password :\ntype demo\\r\nexpect Your security level has been raised.\n"
                                  "expect Returning you to\n";
constexpr const char* kKitBanner = "Compiled Using ZQDoor";  // written on the local screen only

// Jane Caller of the sample board as a GAP/PCBoard DOOR.SYS (52 lines, Wildcat's extension),
// with `first` as line 1, `expiry` as line 25 and her alias on line 36; every line but the last ends in CR LF, line 30
// in LF alone, and a ^Z follows, so that a rewrite that touches more than its lines shows.
std::string DoorSys(const std::string& first, const std::string& expiry) {
  std::vector<std::string> lines = {first,         "2400",         "8",     "1",     "19200",     "Y",     "N",
                                    "Y",           "Y",            "JANE CALLER", "SPRINGFIELD, IL", "313-555-1234",
                                    "313-555-9876", "DEMO",         "10",    "5",     "12/19/26",  "3600",  "60",
                                    "GR",          "24",           "N",     "1,2",   "1",         expiry,  "7",
                                    "Z",           "0",            "0",     "0",     "9999"};
  for (int n = 32; n <= 52; ++n) lines.push_back(n == 36 ? "Janey" : n == 40 ? "  spaced  " : "x" + std::to_string(n));
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += lines[i] + (i == 29 ? "\n" : i + 1 < lines.size() ? "\r\n" : "");
  return text + "\x1a";
}

// DOOR32.SYS for the caller with the line type and handle given.
std::string Door32Sys(int type, int handle) {
  return std::to_string(type) + "\r\n" + std::to_string(handle) +
         "\r\n2400\r\nHost 1.0\r\n7\r\nJane Caller\r\nJane\r\n10\r\n60\r\n1\r\n1\r\n";
}

// The board keeps only the host's drop files.
void LeaveOnlyHostFiles(CallRig& rig) {
  rig.RemoveNodeFile("EXITINFO.BBS");
  rig.RemoveNodeFile("DORINFO1.DEF");
}

// A text file as the door reads it: lines with their ends (CR LF, LF, CR), then what follows a ^Z.
std::vector<std::pair<std::string, std::string>> Split(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> lines;
  const std::size_t textEnd = std::min(text.find('\x1a'), text.size());
  for (std::size_t at = 0; at < textEnd;) {
    const std::size_t stop = std::min(text.find_first_of("\r\n", at), textEnd);
    std::size_t next = stop;
    if (next < textEnd && text[next] == '\r') ++next;
    if (next < textEnd && text[next] == '\n') ++next;
    lines.emplace_back(text.substr(at, stop - at), text.substr(stop, next - stop));
    at = next;
  }
  lines.emplace_back("", text.substr(textEnd));
  return lines;
}

// `after` is `before` with each line numbered in `changes` (from 1) replaced by text matching its
// pattern, every other byte, line ends included, unchanged.
void ExpectOnlyLinesChanged(const std::string& before, const std::string& after,
                            const std::map<int, std::string>& changes) {
  const auto old = Split(before);
  const auto now = Split(after);
  ASSERT_EQ(old.size(), now.size()) << after;
  for (std::size_t i = 0; i < old.size(); ++i) {
    const auto change = changes.find(static_cast<int>(i) + 1);
    if (change == changes.end()) {
      EXPECT_EQ(now[i].first, old[i].first) << "line " << i + 1;
    } else {
      EXPECT_TRUE(std::regex_match(now[i].first, std::regex(change->second))) << "line " << i + 1 << ": " << now[i].first;
    }
    EXPECT_EQ(now[i].second, old[i].second) << "the end of line " << i + 1;
  }
}

DoorStart Start(DoorStart::Line line, std::vector<std::string> args = {}, bool consoleOnPty = false) {
  DoorStart start;
  start.line = line;
  start.args = std::move(args);
  start.consoleOnPty = consoleOnPty;
  return start;
}

DoorStart WithArgs(std::vector<std::string> args) { return Start(DoorStart::Line::kDevice, std::move(args)); }

class HostCall : public ::testing::Test {
 protected:
  CallRig rig;
};

TEST_F(HostCall, TheLineOnStandardIoWithTheLocalScreenOnASecondTerminal) {
  rig.StartDoorWith(Start(DoorStart::Line::kStandardIo, {}, true));
  const auto call = rig.Run(kVerifiedCall);
  EXPECT_EQ(call.doorExit, 0) << call.localScreen;
  EXPECT_EQ(call.callerExit, 0) << call.callerErrors;
  EXPECT_EQ(rig.CallerRecord().Get(ExitInfoRec::kSecurityLevel), 100);
  // The hang-up and the redial of the callback went over the inherited line.
  EXPECT_THAT(rig.ActivityLog(), IsSupersetOf({"Hanging up the modem", "Dialed ATDT555-1234", "Reconnected with a modem"}));
  EXPECT_THAT(call.localScreen, HasSubstr(kKitBanner));
  EXPECT_THAT(call.localScreen, ContainsRegex("\x1b\\[3[0-7]m")) << "in colour, as the console's type has them";
  EXPECT_THAT(call.callerSaw, Not(HasSubstr(kKitBanner)));
}

// The line on standard I/O, named "-" or (as some gettys' boards do) by its device path: either
// way the device behind standard I/O is the line, so the local screen and keys stay off it.
TEST(HostCallHeadless, TheLineOnStandardIoSaysSoOnceAndShowsTheCallerNothingLocal) {
  for (const DoorStart::Line line : {DoorStart::Line::kStandardIo, DoorStart::Line::kStandardIoByPath}) {
    SCOPED_TRACE(line == DoorStart::Line::kStandardIo ? "ZQ_COM1=-" : "ZQ_COM1 naming the device");
    CallRig rig;
    rig.StartDoorWith(Start(line));
    const auto call = rig.Run(kVerifiedCall);
    EXPECT_EQ(call.doorExit, 0);
    EXPECT_EQ(call.callerExit, 0) << call.callerErrors;
    EXPECT_EQ(rig.CallerRecord().Get(ExitInfoRec::kSecurityLevel), 100);
    const auto log = rig.ActivityLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "No local screen or keys: standard I/O is the caller's line"), 1);
    // Neither the local terminal's start (alternate screen, the mode query) nor the sysop's screen.
    for (const char* local : {kKitBanner, "\x1b[?1049h", "\x1b[?1036"})
      EXPECT_THAT(call.callerSaw, Not(HasSubstr(local))) << local;
  }
}

// The lock check looks at the device behind the descriptor: another program's lock stops the
// dial, the lock of the test (the program that started the door, as a getty) does not.
TEST_F(HostCall, TheLockOfTheDeviceBehindAnInheritedLineIsChecked) {
  {
    SCOPED_TRACE("another program's lock");
    CallRig rig;
    const testsupport::LiveProcess terminalProgram;
    rig.LockLineBy(terminalProgram.Pid());
    rig.StartDoorWith(Start(DoorStart::Line::kStandardIo));
    const auto call = rig.Run(FirstCallSteps() + "sleep 1\n");
    EXPECT_EQ(call.doorExit, 17);
    EXPECT_THAT(rig.ActivityLog(), Contains(HasSubstr("in use by process " + std::to_string(terminalProgram.Pid()))));
  }
  {
    SCOPED_TRACE("the starting program's lock");
    CallRig rig;
    rig.LockLineBy(::getpid());
    rig.StartDoorWith(Start(DoorStart::Line::kStandardIo));
    const auto call = rig.Run(kVerifiedCall);
    EXPECT_EQ(call.doorExit, 0);
    EXPECT_EQ(rig.CallerRecord().Get(ExitInfoRec::kSecurityLevel), 100);
  }
}

struct DoorSysCase {
  const char* style;
  std::string firstLine;
  std::string expiry;
  std::string expiryPattern;
};

// The caller types "demo"; line 14 holds "DEMO".
TEST_F(HostCall, DoorSysModeWritesTheUpgradeIntoTheLinesHostsReadBack) {
  const DoorSysCase cases[] = {
      {"GAP/PCBoard", "COM1:", "01/01/93", "[0-9]{2}/[0-9]{2}/[0-9]{2}"},
      {"RemoteAccess 2.00", "COM1", "01-01-1993", "[0-9]{2}-[0-9]{2}-20[0-9]{2}"},
  };
  for (const DoorSysCase& c : cases) {
    SCOPED_TRACE(c.style);
    CallRig rig;
    LeaveOnlyHostFiles(rig);
    const std::string before = DoorSys(c.firstLine, c.expiry);
    rig.WriteNodeFile("DOOR.SYS", before);
    rig.StartDoorWith(WithArgs({"/DOORSYS"}));
    const auto call = rig.Run(kVerifiedCall);
    EXPECT_EQ(call.doorExit, 0) << call.localScreen;
    EXPECT_EQ(call.callerExit, 0) << call.callerErrors;
    const std::string after = rig.NodeFile("DOOR.SYS");
    ExpectOnlyLinesChanged(before, after, {{15, "100"}, {25, c.expiryPattern}});
    EXPECT_THAT(after, Not(HasSubstr(c.expiry)));
    EXPECT_TRUE(std::regex_search(call.callerSaw, std::regex("Handle \\(Alias\\)     : (\x1b\\[[0-9;]*m)*Janey")))
        << call.callerSaw;
    EXPECT_THAT(rig.ActivityLog(),
                Contains(MatchesRegex("Security level 100 and expiry date [0-9]{2}-[0-9]{2}-[0-9]{2} written to DOOR.SYS")));
    EXPECT_THAT(rig.ActivityLog(), Not(Contains(HasSubstr("flags updated"))));
  }
}

// Without a password to check the caller is told so after the information screen, and DOOR.SYS
// stays as it was: a RemoteAccess 1.11 style file has none, a host may blank line 14.
TEST_F(HostCall, DoorSysModeRefusesTheCallbackWithNoPasswordToCheck) {
  std::string blankPassword = DoorSys("COM1:", "01/01/93");
  blankPassword.replace(blankPassword.find("\r\nDEMO\r\n"), 8, "\r\n\r\n");
  std::string blanksPassword = DoorSys("COM1:", "01/01/93");
  blanksPassword.replace(blanksPassword.find("\r\nDEMO\r\n"), 8, "\r\n   \r\n");
  const struct {
    const char* what;
    std::string doorSys;
    std::vector<std::string> logged;
  } cases[] = {
      {"RemoteAccess 1.11 style", "JANE CALLER\r\n1\r\n2400\r\n60\r\nGR\r\n",
       {"DOOR.SYS is RemoteAccess 1.11 style: no security level to upgrade in it",
        "No password in DOOR.SYS to check: callback refused"}},
      {"line 14 blank", blankPassword, {"No password in DOOR.SYS to check: callback refused"}},
      {"line 14 of blanks", blanksPassword, {"No password in DOOR.SYS to check: callback refused"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CallRig rig;
    LeaveOnlyHostFiles(rig);
    rig.WriteNodeFile("door.sys", c.doorSys);
    rig.StartDoorWith(WithArgs({"/doorsys"}));
    const auto call = rig.Run("timeout 20\nexpect Press any key to continue\nsend x\nexpect ask the sysop\n");
    EXPECT_EQ(call.doorExit, 0) << call.localScreen;
    EXPECT_EQ(call.callerExit, 0) << call.callerErrors;
    EXPECT_EQ(rig.NodeFile("door.sys"), c.doorSys);
    EXPECT_THAT(rig.ActivityLog(), IsSupersetOf(c.logged));
  }
}

TEST_F(HostCall, Door32SerialUsesTheHandleAsTheLineAndDoorSysBesideItForTheResults) {
  LeaveOnlyHostFiles(rig);
  const std::string before = DoorSys("COM1:", "01/01/93");
  rig.WriteNodeFile("DOOR.SYS", before);
  rig.WriteNodeFile("DOOR32.SYS", Door32Sys(1, 3));
  rig.StartDoorWith(Start(DoorStart::Line::kDescriptor, {"/DOOR32"}));
  const auto call = rig.Run(kVerifiedCall);
  EXPECT_EQ(call.doorExit, 0) << call.localScreen;
  EXPECT_EQ(call.callerExit, 0) << call.callerErrors;
  ExpectOnlyLinesChanged(before, rig.NodeFile("DOOR.SYS"), {{15, "100"}, {25, "[0-9]{2}/[0-9]{2}/[0-9]{2}"}});
  EXPECT_THAT(rig.ActivityLog(), IsSupersetOf({"Hanging up the modem", "Reconnected with a modem"}));
}

TEST_F(HostCall, Door32LocalAndTelnetSessionsCannotBeCalledBack) {
  {
    SCOPED_TRACE("local");
    CallRig rig;
    LeaveOnlyHostFiles(rig);
    rig.WriteNodeFile("DOOR32.SYS", Door32Sys(0, 0));
    rig.StartDoorWith(WithArgs({"/DOOR32"}));
    EXPECT_EQ(rig.RunWithoutCall(), 0);
    EXPECT_THAT(rig.ActivityLog(), Contains("DOOR32.SYS line type 0: no callback possible"));
  }
  {
    SCOPED_TRACE("telnet");
    CallRig rig;
    LeaveOnlyHostFiles(rig);
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    // Above the numbers the door is given, so handing it over as descriptor 4 never clashes.
    const int handle = ::fcntl(pair[1], F_DUPFD_CLOEXEC, 10);
    ::close(pair[1]);
    rig.WriteNodeFile("DOOR32.SYS", Door32Sys(2, 4));
    rig.StartDoorWith(WithArgs({"/DOOR32"}));
    EXPECT_EQ(rig.RunWithoutCall({{handle, 4}}), 0);
    ::close(handle);
    char told[200] = {};
    EXPECT_GT(::recv(pair[0], told, sizeof told - 1, MSG_DONTWAIT), 0);
    EXPECT_THAT(std::string(told), HasSubstr("A telnet caller cannot be verified by callback"));
    ::close(pair[0]);
    EXPECT_THAT(rig.ActivityLog(), Contains("DOOR32.SYS line type 2: no callback possible"));
  }
}

// Drop files the door cannot use: a clear line for the sysop, the documented exit code, and the
// files as they were.
TEST_F(HostCall, BadHostDropFilesEndTheDoorWithAReasonAndWriteNothing) {
  struct Case {
    const char* what;
    std::string doorSys;  // empty: none
    std::string door32;   // empty: none
    int exitCode;
    std::string logged;
    std::string errorEntry;  // the error log's reason and cause lines; empty: no error log
  };
  const std::string shortDoorSys = "COM1:\r\n2400\r\n8\r\n1\r\n19200\r\nY\r\nN\r\nY\r\nY\r\nJANE CALLER\r\nTOWN\r\n555\r\n";
  const Case cases[] = {
      {"DOOR.SYS with missing lines", shortDoorSys, "", 4, "DOOR.SYS has 12 lines, the door needs 25",
       "Cannot Find Door\\.Sys\r\n ! [^\r]*   DOOR\\.SYS has 12 lines, the door needs 25\r\n"},
      {"DOOR32.SYS naming a descriptor that is not open", "", Door32Sys(1, 7), 0,
       "No Fossil: COM1 (descriptor 7: not open)", ""},
      {"DOOR32.SYS naming standard input, a pipe", "", Door32Sys(1, 0), 0,
       "No Fossil: COM1 (standard input: not a terminal)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CallRig rig;
    LeaveOnlyHostFiles(rig);
    if (!c.doorSys.empty()) rig.WriteNodeFile("DOOR.SYS", c.doorSys);
    if (!c.door32.empty()) rig.WriteNodeFile("DOOR32.SYS", c.door32);
    rig.StartDoorWith(WithArgs({c.door32.empty() ? "/DOORSYS" : "/DOOR32"}));
    EXPECT_EQ(rig.RunWithoutCall(), c.exitCode);
    EXPECT_THAT(rig.ActivityLog(), Contains(c.logged));
    if (c.errorEntry.empty()) {
      EXPECT_FALSE(rig.DoorFileExists("TELVER01.ERR"));
    } else {
      const std::string errorLog = rig.DoorFile("TELVER01.ERR");
      EXPECT_TRUE(std::regex_search(errorLog, std::regex(c.errorEntry))) << errorLog;
    }
    if (!c.doorSys.empty()) {
      EXPECT_EQ(rig.NodeFile("DOOR.SYS"), c.doorSys);
    }
  }
}

// A FIFO in the place of DOOR.SYS would block the door's open, a directory end it with a
// run-time error: both are refused as a missing DOOR.SYS, with the reason in both logs.
TEST_F(HostCall, ADoorSysThatIsNoFileEndsWithFourAndTheReason) {
  const struct {
    const char* what;
    std::function<void(const std::string& path)> make;
  } cases[] = {
      {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
      {"a directory", [](const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0700), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CallRig rig;
    LeaveOnlyHostFiles(rig);
    c.make(rig.NodeDir() + "DOOR.SYS");
    rig.StartDoorWith(WithArgs({"/DOORSYS"}));
    EXPECT_EQ(rig.RunWithoutCall(), 4);
    const std::string reason = std::string("DOOR.SYS is ") + c.what + ", not a drop file";
    EXPECT_THAT(rig.ActivityLog(), Contains(reason));
    EXPECT_THAT(rig.DoorFile("TELVER01.ERR"), HasSubstr("   " + reason + "\r\n"));
  }
}

TEST_F(HostCall, ADoor32HandleThatIsASocketIsNoSerialLine) {
  LeaveOnlyHostFiles(rig);
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  const int handle = ::fcntl(pair[1], F_DUPFD_CLOEXEC, 10);
  ::close(pair[1]);
  const std::string before = DoorSys("COM1:", "01/01/93");
  rig.WriteNodeFile("DOOR.SYS", before);
  rig.WriteNodeFile("DOOR32.SYS", Door32Sys(1, 4));
  rig.StartDoorWith(WithArgs({"/DOOR32"}));
  EXPECT_EQ(rig.RunWithoutCall({{handle, 4}}), 0);
  ::close(handle);
  ::close(pair[0]);
  EXPECT_THAT(rig.ActivityLog(), Contains("No Fossil: COM1 (descriptor 4: not a terminal)"));
  EXPECT_EQ(rig.NodeFile("DOOR.SYS"), before);
}

}  // namespace
