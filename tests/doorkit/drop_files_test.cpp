/*
 * Tests the whole way of an account through the drop files: GetDorinfo fills the session from
 * DORINFO1.DEF or DOOR.SYS and from EXITINFO.BBS, and the account operations write changes back.
 * Most tests lay out the files, run one reading, change something and compare both the session and
 * the bytes on disk. With both files in use EXITINFO.BBS is written before DORINFO1.DEF, which the
 * tests of missing files and full disks depend on. Further tests put odd things at a file's name,
 * change a file after the reading, or kill the process at each disk call in turn, and expect whole
 * files afterwards.
 */
#include "doorkit/drop_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "doorkit/drop_file_readers.h"
#include "doorkit/strings.h"
#include "drop_test_support.h"
#include "exitconv/exit_info_rec.h"
#include "support/kit_fixture.h"

namespace doorkit {
namespace {

using exitconv::ExitInfoRec;
using R = ExitInfoRec;

// Ends every line with CR LF, the last one too, so the result can be compared byte for byte with a
// rewritten file.
std::string Dorinfo(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Tests change these lines by index from 0: lines[3] is the port, lines[9] the graphics digit,
// lines[10] the security level and lines[11] the minutes left. The sixth line is a single blank,
// which a rewrite has to keep.
std::vector<std::string> StandardLines() {
  return {"Night Owl BBS", "Sam", "Sysop", "COM2", "2400 BAUD,N,8,1", " ", "JOHN", "SMITH", "Springfield",
          "1", "20", "60"};
}

class DropFilesTest : public testsupport::KitTest {
 protected:
  DropFilesTest() : inDropDir(dir.Path()) {}

  // Writes the record's raw bytes, as EXITINFO.BBS is one binary record and not lines of text.
  void WriteExitInfo(const ExitInfoRec& rec) const {
    testsupport::WriteBytes(dir.File("exitinfo.bbs"), platform::Bytes(rec.Bytes().begin(), rec.Bytes().end()));
  }
  // Reads the file afresh on each call, so a test can tell what was written from the copy held in
  // session.ExitInfo.
  ExitInfoRec ExitInfoOnDisk() const { return R::FromBytes(testsupport::FileBytes(dir.File("exitinfo.bbs"))); }
  // Puts both files in place before the reading, since GetDorinfo ends the program if one of them
  // is missing. Calling it again restores the files and makes the session take them as newly read.
  // Switches such as DebugEnabled have to be set before the call.
  void Start(const std::vector<std::string>& lines, const ExitInfoRec& rec = {}) {
    dir.Write("dorinfo1.def", Dorinfo(lines));
    WriteExitInfo(rec);
    GetDorinfo("1", "");
  }
  // The log grows with each reading, so a test looks at its last line or removes the file between
  // cases.
  std::vector<std::string> KitLines() const { return testsupport::LogTexts(dir.File("DEBUG01.ZQD"), " % "); }
  // Gives -1 when the action returns normally. Only a ProgramEnd is turned into a code; a
  // RunTimeError passes through and fails the test.
  static int ExitCodeOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const platform::ProgramEnd& end) {
      return end.code;
    }
    return -1;
  }

  testsupport::ScopedCurrentDir inDropDir;
};

TEST_F(DropFilesTest, DorinfoFillsTheSession) {
  Start(StandardLines());
  EXPECT_EQ(session.BbsName, "NIGHT OWL BBS");
  EXPECT_EQ(session.SysopName, "Sam Sysop");
  // The full name is put in mixed case, while the first and last name keep the capitals of the
  // file.
  EXPECT_EQ(session.CallerName, "John Smith");
  EXPECT_EQ(session.CallerFirstName, "JOHN");
  EXPECT_EQ(session.CallerLastName, "SMITH");
  EXPECT_EQ(session.CallerLocation, "Springfield");
  EXPECT_EQ(session.BaudText, "2400 BAUD,N,8,1");
  EXPECT_FALSE(session.LocalMode);
  // Ports count from 0 in the session, so COM2 is 1.
  EXPECT_EQ(session.ComPort, 1);
  EXPECT_EQ(session.AnsiGraphics, 1);
  EXPECT_EQ(session.CallerSecurity, 20);
  EXPECT_EQ(session.TimeLeft, 60);
  EXPECT_EQ(session.DropNode, "1");
  EXPECT_TRUE(session.ExitInfoRead);
}

TEST_F(DropFilesTest, DorinfoLineCases) {
  struct Case {
    std::size_t line;  // from 1
    std::string text;
    bool local;
    int port;
    int ansi;
  };
  const Case cases[] = {
      {4, "COM2", false, 1, 1},  {4, "  COM0  ", true, 0, 1}, {4, "COM5", true, 0, 1},
      {4, "xCOM3:", false, 2, 1}, {10, "0", false, 1, 0},      {10, "00", false, 1, 1},
      {10, "2", false, 1, 1},    {10, " 0 ", false, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Clears what the case before left in the session, such as a local caller; ProgramDir has to
    // be set again after it.
    ResetSession();
    session.ProgramDir = dir.Path();
    std::vector<std::string> lines = StandardLines();
    lines[c.line - 1] = c.text;
    Start(lines);
    EXPECT_EQ(session.LocalMode, c.local);
    EXPECT_EQ(session.ComPort, c.port);
    EXPECT_EQ(session.AnsiGraphics, c.ansi);
  }
}

TEST_F(DropFilesTest, ShortDorinfoAndOddNumbers) {
  std::vector<std::string> lines = StandardLines();
  lines[7] = "";
  lines.resize(9);
  dir.Write("dorinfo1.def", Dorinfo(lines) + "\x1A" "ignored\r\n");
  WriteExitInfo({});
  GetDorinfo("1", "");
  EXPECT_EQ(session.CallerName, "John");
  EXPECT_EQ(session.AnsiGraphics, 1) << "an empty line is not \"0\"";
  EXPECT_EQ(session.CallerSecurity, 0);
  EXPECT_EQ(session.TimeLeft, 0);

  lines = StandardLines();
  // A number with anything else in it counts as 0 as a whole: "12x" does not give 12.
  lines[10] = "12x";
  lines[11] = "lots";
  Start(lines);
  EXPECT_EQ(session.CallerSecurity, 0);
  EXPECT_EQ(session.TimeLeft, 0);
}

TEST_F(DropFilesTest, ExitInfoGivesFlagTextsAndPageLength) {
  ExitInfoRec rec;
  // The lowest bit is the first character. 0x81 has bits 0 and 7 and gives "X------X"; 0x05 has
  // bits 0 and 2 and gives "X-X-----". A screen length of 0 falls back to 24 lines, while 23 is
  // taken as it is.
  rec.Set(R::FlagSet(0), 0x81);
  rec.Set(R::FlagSet(2), 0x05);
  rec.Set(R::kScreenLength, 0);
  Start(StandardLines(), rec);
  EXPECT_EQ(session.FlagTexts, (std::array<std::string, 4>{"X------X", "--------", "X-X-----", "--------"}));
  EXPECT_EQ(session.PageLength, 24);
  EXPECT_EQ(session.ExitInfo, rec);

  rec.Set(R::kScreenLength, 23);
  Start(StandardLines(), rec);
  EXPECT_EQ(session.PageLength, 23);
}

TEST_F(DropFilesTest, DebugLinesOfAReading) {
  session.DebugEnabled = true;
  session.Bbs = BbsType::kRemoteAccess200;
  Start(StandardLines());
  EXPECT_TRUE(testsupport::InOrder(KitLines(), {"Searching For dorinfo1.def", "Reading Dorinfo",
                                                "Searching for exitinfo.bbs", "Reading EXITINFO.BBS",
                                                "Assigning Online Message Name for RA 2.00", "Message name = ",
                                                "GetDorinfo completed successfully!"}));
}

TEST_F(DropFilesTest, MissingDropFiles) {
  session.DebugEnabled = true;
  // The files are looked for one after the other, so supplying one moves the failure on to the
  // next: code 4 for the caller's file, then 5 for EXITINFO.BBS. Once ExitInfoBased is off the
  // reading succeeds without it.
  EXPECT_EQ(ExitCodeOf([] { GetDorinfo("1", ""); }), 4);
  EXPECT_EQ(KitLines().back(), "Could not find dorinfo1.def");

  dir.Write("DORINFO1.DEF", Dorinfo(StandardLines()));  // found whatever the case
  EXPECT_EQ(ExitCodeOf([] { GetDorinfo("1", ""); }), 5);
  EXPECT_EQ(KitLines().back(), "Could not find exitinfo.bbs");

  session.ExitInfoBased = false;
  EXPECT_EQ(ExitCodeOf([] { GetDorinfo("1", ""); }), -1);
  EXPECT_EQ(session.CallerName, "John Smith");

  session.UseDoorSys = true;
  EXPECT_EQ(ExitCodeOf([] { GetDorinfo("1", ""); }), 4);
  EXPECT_EQ(KitLines().back(), "Could not find door.sys");
}

// What stands at a drop file's name is looked at before it is opened: a FIFO would block the
// door, a device raise a line, a directory end it with a run-time error. Each is refused with the
// code of a missing file and the reason; a symbolic link to a regular file is read as the file.
TEST_F(DropFilesTest, ADropFileThatIsNoRegularFileIsRefusedWithTheMissingFilesCode) {
  // One kind of reading: the file to be replaced, the session switches that make GetDorinfo open
  // it, and the exit code it gives when that file is missing.
  struct Mode {
    const char* file;
    std::function<void()> use;
    int code;
  };
  const Mode modes[] = {
      {"dorinfo1.def", [] {}, 4},
      {"exitinfo.bbs", [] {}, 5},
      {"door.sys", [] { Session().UseDoorSys = true; Session().ExitInfoBased = false; }, 4},
      {"door32.sys", [] { Session().UseDoor32Sys = true; Session().ExitInfoBased = false; }, 4},
  };
  // Something to place at the file's name. The device is a symbolic link to /dev/null, so the
  // check has to look at the link's target.
  struct Stand {
    const char* what;
    std::function<void(const std::string& path)> make;
  };
  const Stand stands[] = {
      {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
      {"a directory", [](const std::string& path) { std::filesystem::create_directory(path); }},
      {"a device", [](const std::string& path) { std::filesystem::create_symlink("/dev/null", path); }},
  };
  for (const Mode& mode : modes) {
    for (const Stand& stand : stands) {
      SCOPED_TRACE(std::string(mode.file) + " is " + stand.what);
      ResetSession();
      session.ProgramDir = dir.Path();
      // Good files are laid out first and one of them is then replaced, so the refusal can come
      // only from that one.
      dir.Write("dorinfo1.def", Dorinfo(StandardLines()));
      WriteExitInfo({});
      std::filesystem::remove(dir.File(mode.file));
      stand.make(dir.File(mode.file));
      // Has to follow ResetSession, which would undo the switches.
      mode.use();
      std::vector<std::string> refusals;
      Session().OnDropFileRefused = [&](const std::string& reason) { refusals.push_back(reason); };
      const std::string reason = UpperStr(mode.file) + " is " + stand.what + ", not a drop file";
      try {
        GetDorinfo("1", "");
        ADD_FAILURE() << "read";
      } catch (const platform::ProgramEnd& end) {
        EXPECT_EQ(end.code, mode.code);
        EXPECT_EQ(end.cause.step, reason);
      }
      EXPECT_EQ(refusals, std::vector<std::string>{reason});
      // Clears the name for the next round. Writing a good file to a FIFO left here would block,
      // and writing through the link would go to the device.
      std::filesystem::remove(dir.File(mode.file));
    }
  }
  ResetSession();
  session.ProgramDir = dir.Path();
  dir.Write("elsewhere.def", Dorinfo(StandardLines()));
  std::filesystem::remove(dir.File("dorinfo1.def"));
  std::filesystem::create_symlink(dir.File("elsewhere.def"), dir.File("dorinfo1.def"));
  WriteExitInfo({});
  GetDorinfo("1", "");
  EXPECT_EQ(session.CallerName, "John Smith");
  SetSecurityLevel(30);
  EXPECT_EQ(ReadDorinfoLines(platform::DosFile::Open("dorinfo1.def", platform::OpenMode::kRead))[10], "30");
}

TEST_F(DropFilesTest, ADropFileDirectoryIsUsedForBothFiles) {
  std::filesystem::create_directory(dir.File("Node1"));
  dir.Write("Node1/dorinfo1.def", Dorinfo(StandardLines()));
  ExitInfoRec rec;
  rec.Set(R::kSecurityLevel, 77);
  testsupport::WriteBytes(dir.File("Node1/exitinfo.bbs"), platform::Bytes(rec.Bytes().begin(), rec.Bytes().end()));
  // The directory is given as NODE1 but is called Node1 on disk, so it too is found whatever the
  // case. The reading remembers it in DropDir, and the later change goes to the file in there and
  // not to the current directory.
  GetDorinfo("1", "NODE1");
  EXPECT_EQ(session.ExitInfo.Get(R::kSecurityLevel), 77);
  EXPECT_FALSE(session.DropDir.empty());
  SetSecurityLevel(78);
  EXPECT_EQ(R::FromBytes(testsupport::FileBytes(dir.File("Node1/exitinfo.bbs"))).Get(R::kSecurityLevel), 78);
}

// Takes line numbers from 1 and leaves every line not named empty, so a case shows only the lines
// that matter to it; count fixes the length of the file.
std::vector<std::string> DoorSys(std::vector<std::pair<int, std::string>> set, int count) {
  std::vector<std::string> lines(static_cast<std::size_t>(count));
  for (auto& [line, text] : set) lines[static_cast<std::size_t>(line - 1)] = text;
  return lines;
}

TEST_F(DropFilesTest, DoorSysInItsThreeStyles) {
  session.UseDoorSys = true;
  session.DebugEnabled = true;
  struct Case {
    std::vector<std::string> lines;
    std::string styleLine;
    bool local;
    int port;
    std::string name, first, last, baud, location;
    int timeLeft, ansi, security;
    std::vector<std::string> debug;  // further debug lines, in order
  };
  // The first line tells the style: a port with a colon, a port without one, or the caller's name.
  // The last name is what follows the first, with its blank, as in " Smith"; a name of one word
  // serves as both. RemoteAccess 2.00 names keep their spelling, while the other two styles put
  // them in mixed case. Port 0 means local, an empty speed still gets the " BAUD,N,8,1" ending,
  // and minutes of "4x" read as 0.
  const std::vector<Case> cases = {
      {DoorSys({{1, "COM0:"}, {5, "9600"}, {10, "JOHN SMITH"}, {11, "Town"}, {15, "50"}, {19, "33"}, {20, "GR"}}, 21),
       "Door.Sys is a GAP/PCBoard Style", true, 0, "John Smith", "John", " Smith", "9600 BAUD,N,8,1", "Town", 33, 1,
       50, {}},
      {DoorSys({{1, "COM2:"}, {10, "CHER"}, {20, "NG"}}, 21), "Door.Sys is a GAP/PCBoard Style", false, 1, "Cher",
       "Cher", "Cher", " BAUD,N,8,1", "", 0, 0, 0, {}},
      {DoorSys({{1, "COM2"}, {2, "14400"}, {10, "mary JONES"}, {11, "City"}, {15, "10"}, {19, "45"}, {20, "GR"}}, 31),
       "Door.Sys is RemoteAccess 2.00 Style", false, 1, "mary JONES", "mary", " JONES", "14400 BAUD,N,8,1", "City",
       45, 1, 10, {"Port : |COM2|", "Err  : 0"}},
      {DoorSys({{1, "COM0"}, {19, "4x"}}, 31), "Door.Sys is RemoteAccess 2.00 Style", true, 0, "", "", "",
       " BAUD,N,8,1", "", 0, 0, 0, {"Port : |COM0|", "Local Mode", "Err  : 2"}},
      {DoorSys({{1, "JOHN SMITH"}, {2, "3"}, {3, "2400"}, {4, "25"}, {5, "G"}}, 6),
       "Door.Sys is RemoteAccess 1.11 Style", false, 2, "John Smith", "John", " Smith", "2400 BAUD,N,8,1", "Unknown",
       25, 1, 0, {"Port : |3|", "Err  : 0"}},
      {DoorSys({{1, "Al"}, {2, "0"}, {5, "N"}}, 6), "Door.Sys is RemoteAccess 1.11 Style", true, 0, "Al", "Al", "Al",
       " BAUD,N,8,1", "Unknown", 0, 0, 0, {"Port : |0|", "Err  : 0", "Local Mode"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.styleLine + " " + c.lines[0]);
    // The log would otherwise still hold the lines of the case before, and the count at the end
    // would be wrong.
    std::filesystem::remove(dir.File("DEBUG01.ZQD"));
    ResetSession();
    session.ProgramDir = dir.Path();
    session.UseDoorSys = true;
    session.DebugEnabled = true;
    // A marker no reading would produce; it survives only if the flags are never filled from
    // EXITINFO.BBS.
    session.FlagTexts[0] = "unread";
    dir.Write("DOOR.SYS", Dorinfo(c.lines));
    GetDorinfo("1", "");
    EXPECT_EQ(session.LocalMode, c.local);
    EXPECT_EQ(session.ComPort, c.port);
    EXPECT_EQ(session.CallerName, c.name);
    EXPECT_EQ(session.CallerFirstName, c.first);
    EXPECT_EQ(session.CallerLastName, c.last);
    EXPECT_EQ(session.BaudText, c.baud);
    EXPECT_EQ(session.CallerLocation, c.location);
    EXPECT_EQ(session.TimeLeft, c.timeLeft);
    EXPECT_EQ(session.AnsiGraphics, c.ansi);
    EXPECT_EQ(session.CallerSecurity, c.security);
    EXPECT_EQ(session.BbsName, "BBS");
    EXPECT_EQ(session.SysopName, "Sysop");
    EXPECT_EQ(session.SysopLastName, "");
    EXPECT_EQ(session.FlagTexts[0], "unread") << "EXITINFO.BBS is not read";
    EXPECT_EQ(session.PageLength, 24);
    std::vector<std::string> expected = {"Looking for door.sys", c.styleLine};
    expected.insert(expected.end(), c.debug.begin(), c.debug.end());
    expected.push_back("Succesfully read Door.Sys");
    EXPECT_TRUE(testsupport::InOrder(KitLines(), expected));
    // The check of the order does not show extra lines, so these are counted as well. The GAP
    // cases expect none of them.
    std::size_t ports = 0;
    for (const std::string& line : KitLines()) ports += line.starts_with("Port") || line.starts_with("Err") || line == "Local Mode";
    EXPECT_EQ(ports, c.debug.size());
  }
}

// The 52-line files hold the caller's alias on line 36; the shorter ones and the RemoteAccess
// 1.11 style have none.
TEST_F(DropFilesTest, TheAliasComesFromTheDoorSysStylesThatCarryIt) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    const char* alias;
  };
  const Case cases[] = {
      {"GAP, 52 lines", DoorSys({{1, "COM1:"}, {10, "JOHN SMITH"}, {36, "Johnny"}}, 52), "Johnny"},
      {"RemoteAccess 2.00, 52 lines", DoorSys({{1, "COM1"}, {10, "JOHN SMITH"}, {36, "Jo Jo"}}, 52), "Jo Jo"},
      {"GAP, 31 lines", DoorSys({{1, "COM1:"}, {10, "JOHN SMITH"}}, 31), ""},
      {"RemoteAccess 1.11", DoorSys({{1, "JOHN SMITH"}, {2, "1"}, {5, "G"}, {36, "Not An Alias"}}, 36), ""},
      {"an alias longer than the field", DoorSys({{1, "COM1"}, {36, std::string(40, 'a')}}, 52),
       "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetSession();
    session.ProgramDir = dir.Path();
    session.UseDoorSys = true;
    dir.Write("DOOR.SYS", Dorinfo(c.lines));
    GetDorinfo("1", "");
    EXPECT_EQ(session.ExitInfo.Get(R::kUserAlias), c.alias);
  }
}

// RemoteAccess leaves DOOR.SYS beside EXITINFO.BBS: a caller read from DOOR.SYS by the
// EXITINFO-based kit has the account changed in EXITINFO.BBS, and no DORINFO file is needed or
// rewritten (a stale one from an earlier call stays as it is).
TEST_F(DropFilesTest, ACallerFromDoorSysLeavesAnyDorinfoFileAlone) {
  session.UseDoorSys = true;
  const std::string doorSys = Dorinfo(DoorSys({{1, "COM2"}, {10, "JOHN SMITH"}, {15, "10"}}, 31));
  dir.Write("door.sys", doorSys);
  WriteExitInfo({});
  GetDorinfo("1", "");
  // -1 means that neither call ended the program, although there is no DORINFO1.DEF that could be
  // rewritten.
  EXPECT_EQ(ExitCodeOf([] {
              SetSecurityLevel(50);
              AddMinutes(5);
            }),
            -1);
  EXPECT_EQ(ExitInfoOnDisk().Get(R::kSecurityLevel), 50);
  // The record started with a time limit of 0, so the five added minutes are all it holds.
  EXPECT_EQ(ExitInfoOnDisk().Get(R::kTimeLimit), 5);
  // The full list of the directory shows that no DORINFO file was made and no temporary file was
  // left.
  EXPECT_EQ(testsupport::Entries(dir.Path()), (std::vector<std::string>{"door.sys", "exitinfo.bbs"}));

  const std::string stale = Dorinfo(StandardLines());
  dir.Write("dorinfo1.def", stale);
  SetSecurityLevel(60);
  SubtractMinutes(1);
  EXPECT_EQ(ExitInfoOnDisk().Get(R::kSecurityLevel), 60);
  EXPECT_EQ(dir.Read("dorinfo1.def"), stale);
  EXPECT_EQ(dir.Read("door.sys"), doorSys);
}

TEST_F(DropFilesTest, FlagOperations) {
  Start(StandardLines());
  const ExitInfoRec atStart = session.ExitInfo;
  // Flags count from 1 and eight share a byte: flag 9 is bit 0 of set 1, and flag 32 is bit 7 of
  // set 3, 0x80. The second argument sets with 1 and clears with 2; a 3 changes nothing. Setting a
  // flag twice leaves it set.
  SetUserFlag(9, 1);
  EXPECT_EQ(ExitInfoOnDisk().Get(R::FlagSet(1)), 0x01);
  EXPECT_EQ(session.FlagTexts[1], "X-------");
  SetUserFlag(9, 1);
  EXPECT_EQ(ExitInfoOnDisk().Get(R::FlagSet(1)), 0x01);
  SetUserFlag(9, 3);
  EXPECT_EQ(ExitInfoOnDisk().Get(R::FlagSet(1)), 0x01);
  SetUserFlag(9, 2);
  EXPECT_EQ(ExitInfoOnDisk().Get(R::FlagSet(1)), 0x00);
  EXPECT_EQ(session.FlagTexts[1], "--------");
  ToggleUserFlag(32);
  EXPECT_EQ(ExitInfoOnDisk().Get(R::FlagSet(3)), 0x80);
  EXPECT_EQ(session.FlagTexts[3], "-------X");
  ToggleUserFlag(1);
  EXPECT_EQ(ExitInfoOnDisk().Get(R::FlagSet(0)), 0x01);
  // Flags outside 1 to 32 are ignored, so the first set keeps only the bit that the toggle of flag
  // 1 put there.
  SetUserFlag(33, 1);
  SetUserFlag(0, 1);
  EXPECT_EQ(ExitInfoOnDisk().Get(R::kUserFlags)[0], 0x01);
  EXPECT_EQ(session.ExitInfo, atStart) << "the copy read at start stays as it was";
}

TEST_F(DropFilesTest, MinutesChangeTheRecordTheDorinfoFileAndTheSession) {
  ExitInfoRec rec;
  rec.Set(R::kTimeLimit, 60);
  rec.Set(R::kTimeUsed, 10);
  Start(StandardLines(), rec);
  // The limit goes up and the time used goes down by the same amount: 60 to 61 and 10 to 9.
  AddMinutes(1);
  EXPECT_EQ(ExitInfoOnDisk().Get(R::kTimeLimit), 61);
  EXPECT_EQ(ExitInfoOnDisk().Get(R::kTimeUsed), 9);
  EXPECT_EQ(session.TimeLeft, 61);
  std::vector<std::string> expected = StandardLines();  // as they stand: line 6 keeps its blank
  expected[11] = "61";
  EXPECT_EQ(dir.Read("dorinfo1.def"), Dorinfo(expected));

  // Takes more than is left: 61 less 71 is -10, which the record holds as an unsigned 16-bit
  // number, 65526. The time used becomes 9 plus 71, 80. The session keeps the negative value, but
  // the DORINFO file gets 0.
  SubtractMinutes(71);
  EXPECT_EQ(ExitInfoOnDisk().Get(R::kTimeLimit), static_cast<std::uint16_t>(-10));
  EXPECT_EQ(ExitInfoOnDisk().Get(R::kTimeUsed), 80);
  EXPECT_EQ(session.TimeLeft, -10);
  expected[11] = "0";
  EXPECT_EQ(dir.Read("dorinfo1.def"), Dorinfo(expected));
}

TEST_F(DropFilesTest, SecurityAndSubscription) {
  Start(StandardLines());
  // Above 32767, so a level held as a signed 16-bit number would come back negative.
  SetSecurityLevel(64000);
  EXPECT_EQ(ExitInfoOnDisk().Get(R::kSecurityLevel), 64000);
  EXPECT_EQ(session.CallerSecurity, 64000);
  std::vector<std::string> expected = StandardLines();
  expected[10] = "64000";
  EXPECT_EQ(dir.Read("dorinfo1.def"), Dorinfo(expected));

  // The date field holds eight characters and the rest is dropped.
  SetSubscriptionDate("03-16-94 and more");
  EXPECT_EQ(ExitInfoOnDisk().Get(R::kSubDate), "03-16-94");
}

TEST_F(DropFilesTest, DorinfoRewriteKeepsTwelveLinesAndTheNameSpelling) {
  std::vector<std::string> lines = StandardLines();
  // The blanks around "Sam" have to survive, as a rewrite changes only the line it is meant to
  // change.
  lines[1] = "  Sam  ";
  lines.push_back("line 13");
  lines.push_back("line 14");
  lines.push_back("line 15");
  dir.Write("DorInfo1.Def", Dorinfo(lines));
  WriteExitInfo({});
  GetDorinfo("1", "");
  SetSecurityLevel(5);
  lines.resize(12);
  lines[10] = "5";
  EXPECT_EQ(dir.Read("DorInfo1.Def"), Dorinfo(lines));
  // The file keeps its mixed-case name; a rewrite under the name the kit asks for would show here
  // as a second file.
  EXPECT_EQ(testsupport::Entries(dir.Path()), (std::vector<std::string>{"DorInfo1.Def", "exitinfo.bbs"}));
}

TEST_F(DropFilesTest, ModifiersWithMissingFiles) {
  Start(StandardLines());
  std::filesystem::remove(dir.File("dorinfo1.def"));
  // The DORINFO file is missed only after the record has been written, so the program ends with 4
  // although level 99 is already on disk. With the record gone as well, the operations end with 5.
  EXPECT_EQ(ExitCodeOf([] { SetSecurityLevel(99); }), 4);
  EXPECT_EQ(ExitInfoOnDisk().Get(R::kSecurityLevel), 99) << "EXITINFO.BBS was written first";
  std::filesystem::remove(dir.File("exitinfo.bbs"));
  EXPECT_EQ(ExitCodeOf([] { SetUserFlag(1, 1); }), 5);
  EXPECT_EQ(ExitCodeOf([] { AddMinutes(1); }), 5);
}

// A drop file the door may not write fails as DOS fails it (run-time error 5) instead of being
// replaced through a rename: DORINFO1.DEF after EXITINFO.BBS was written, and EXITINFO.BBS itself.
TEST_F(DropFilesTest, AReadOnlyDropFileIsNotReplaced) {
  Start(StandardLines());
  const std::string dorinfo = dir.Read("dorinfo1.def");
  ::chmod(dir.File("dorinfo1.def").c_str(), 0444);
  try {
    SetSecurityLevel(99);
    FAIL() << "a read-only DORINFO1.DEF was written";
  } catch (const platform::RunTimeError& fault) {
    // A file that may not be written raises a run-time error and not a ProgramEnd with a code,
    // unlike a missing one.
    EXPECT_EQ(fault.Code(), platform::rte::kAccessDenied);
  }
  EXPECT_EQ(dir.Read("dorinfo1.def"), dorinfo);
  ::chmod(dir.File("exitinfo.bbs").c_str(), 0444);
  const platform::Bytes exitInfo = testsupport::FileBytes(dir.File("exitinfo.bbs"));
  EXPECT_THROW(AddMinutes(1), platform::RunTimeError);
  EXPECT_EQ(testsupport::FileBytes(dir.File("exitinfo.bbs")), exitInfo);
}

TEST_F(DropFilesTest, WithoutExitInfoTheModifiersLeaveTheFilesAlone) {
  Start(StandardLines());
  // Switched off only after the reading, so both files exist and could be written; the test shows
  // that they are not.
  session.ExitInfoBased = false;
  const std::string dorinfo = dir.Read("dorinfo1.def");
  const platform::Bytes exitInfo = testsupport::FileBytes(dir.File("exitinfo.bbs"));
  SetSecurityLevel(200);
  SetUserFlag(1, 1);
  SetSubscriptionDate("01-01-99");
  AddMinutes(5);
  SubtractMinutes(2);
  // The minutes still count in the session, 60 plus 5 less 2, while the level stays at the 20 that
  // was read.
  EXPECT_EQ(session.TimeLeft, 63);
  EXPECT_EQ(session.CallerSecurity, 20);
  EXPECT_EQ(dir.Read("dorinfo1.def"), dorinfo);
  EXPECT_EQ(testsupport::FileBytes(dir.File("exitinfo.bbs")), exitInfo);
}

// A process killed at any write of an account operation leaves both drop files whole: each holds
// either its old content or its new one.
TEST_F(DropFilesTest, AKillDuringAnAccountOperationLeavesWholeFiles) {
  ExitInfoRec rec;
  rec.Set(R::kTimeLimit, 60);
  Start(StandardLines(), rec);
  const std::string oldDorinfo = dir.Read("dorinfo1.def");
  std::vector<std::string> lines = StandardLines();
  lines[11] = "65";
  const std::string newDorinfo = Dorinfo(lines);
  int kills = 0;
  // Each round starts from the old files and kills one disk call later, until a run gets through.
  // The two files are judged apart: between the two writes the record may already say 65 while the
  // DORINFO file still says 60.
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    dir.Write("dorinfo1.def", oldDorinfo);
    WriteExitInfo(rec);
    const auto outcome = testsupport::RunKilledAt(n, [] { AddMinutes(5); });
    const std::string dorinfo = dir.Read("dorinfo1.def");
    EXPECT_TRUE(dorinfo == oldDorinfo || dorinfo == newDorinfo) << dorinfo;
    const std::uint16_t limit = ExitInfoOnDisk().Get(R::kTimeLimit);
    EXPECT_TRUE(limit == 60 || limit == 65);
    if (outcome != testsupport::Outcome::kKilled) {
      EXPECT_EQ(outcome, testsupport::Outcome::kCompleted);
      EXPECT_EQ(dorinfo, newDorinfo);
      break;
    }
    ++kills;
  }
  // Shows that the kills really struck. If the first run had got through, the loop would have
  // ended without testing anything.
  EXPECT_GE(kills, 4);
}

// The level, the flags and the date go into EXITINFO.BBS in one write and into DORINFO1.DEF in one
// rewrite: a kill at any disk call leaves each file with the whole old account or the whole new one.
TEST_F(DropFilesTest, AKillDuringTheUpgradeLeavesEachFileWhollyOldOrNew) {
  ExitInfoRec rec;
  rec.Set(R::kSecurityLevel, 20);
  // Flag 2 is set and flag 1 is not. The text "X-" sets the first and clears the second, so 0b10
  // becomes 0b01 and both directions are tested in one change.
  rec.Set(R::FlagSet(0), 0b0000'0010);
  rec.Set(R::kSubDate, "01-01-93");
  Start(StandardLines(), rec);
  const std::string oldDorinfo = dir.Read("dorinfo1.def");
  std::vector<std::string> lines = StandardLines();
  lines[10] = "100";
  const std::string newDorinfo = Dorinfo(lines);
  int kills = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("killed at disk call " + std::to_string(n));
    dir.Write("dorinfo1.def", oldDorinfo);
    WriteExitInfo(rec);
    const auto outcome = testsupport::RunKilledAt(n, [] { ChangeAccount({100, "X-", "02-19-27"}); });
    const ExitInfoRec now = ExitInfoOnDisk();
    // All three fields have to be old together or new together; a mixture makes both tests false
    // and fails the round.
    const bool isOld = now.Get(R::kSecurityLevel) == 20 && now.Get(R::FlagSet(0)) == 0b10 && now.Get(R::kSubDate) == "01-01-93";
    const bool isNew = now.Get(R::kSecurityLevel) == 100 && now.Get(R::FlagSet(0)) == 0b01 && now.Get(R::kSubDate) == "02-19-27";
    EXPECT_TRUE(isOld || isNew);
    const std::string dorinfo = dir.Read("dorinfo1.def");
    EXPECT_TRUE(dorinfo == oldDorinfo || dorinfo == newDorinfo) << dorinfo;
    if (outcome != testsupport::Outcome::kKilled) {
      EXPECT_EQ(outcome, testsupport::Outcome::kCompleted);
      EXPECT_TRUE(isNew);
      EXPECT_EQ(dorinfo, newDorinfo);
      break;
    }
    ++kills;
    // A bound for the loop, in case no run ever gets through.
    ASSERT_LT(kills, 20);
  }
  ChangeAccount({100, "X-", "02-19-27"});  // in this process: the session shows the flags written
  EXPECT_EQ(session.FlagTexts[0], "X-------");
}

// A drop file that is no longer as it was read (another program rewriting it) is not written
// back: EXITINFO.BBS of another size ends with 5, a DORINFO file with fewer lines with 4.
TEST_F(DropFilesTest, ADropFileChangedSinceItWasReadIsNotWrittenBack) {
  Start(StandardLines());
  const platform::Bytes exitInfo = testsupport::FileBytes(dir.File("exitinfo.bbs"));
  // Only the first 1000 of the record's 2363 bytes are left, as if another program were halfway
  // through writing it. The size alone is enough for the refusal.
  testsupport::WriteBytes(dir.File("exitinfo.bbs"), platform::Bytes(exitInfo.begin(), exitInfo.begin() + 1000));
  try {
    ChangeAccount({100, "X", ""});
    ADD_FAILURE() << "written";
  } catch (const platform::ProgramEnd& end) {
    EXPECT_EQ(end.code, 5);
    EXPECT_EQ(end.cause.step, "EXITINFO.BBS changed while the door ran (now 1000 bytes; read as 2363 bytes): nothing "
                              "written to it");
  }
  // Neither padded nor replaced: the file stays as the other program left it.
  EXPECT_EQ(testsupport::FileBytes(dir.File("exitinfo.bbs")).size(), 1000u);

  // Puts back a whole EXITINFO.BBS and reads both files again, so that the next refusal can come
  // only from the shortened DORINFO file.
  Start(StandardLines());
  std::vector<std::string> lines = StandardLines();
  lines.resize(7);
  dir.Write("dorinfo1.def", Dorinfo(lines));
  try {
    SetSecurityLevel(100);
    ADD_FAILURE() << "written";
  } catch (const platform::ProgramEnd& end) {
    EXPECT_EQ(end.code, 4);
    EXPECT_EQ(end.cause.step, "DORINFO1.DEF changed while the door ran (now 7 lines; read as 12 lines): nothing written to it");
  }
  EXPECT_EQ(dir.Read("dorinfo1.def"), Dorinfo(lines));
}

TEST_F(DropFilesTest, AFullDiskDuringTheDorinfoRewriteKeepsTheOldFile) {
  Start(StandardLines());
  const std::string oldDorinfo = dir.Read("dorinfo1.def");
  // The disk either takes nothing or takes only part of a write. Both have to end the same way,
  // with code 101.
  for (const auto kind : {testsupport::DiskFault::Kind::kNoSpace, testsupport::DiskFault::Kind::kShortWrite}) {
    // Call 1 writes EXITINFO.BBS in place; 2 to 5 are the DORINFO file's create, write, flush, rename.
    for (int n = 2; n <= 5; ++n) {
      SCOPED_TRACE(n);
      int code = 0;
      EXPECT_EQ(testsupport::RunWithDiskFault(n, kind, [] { SetSecurityLevel(300); }, &code),
                testsupport::Outcome::kFaulted);
      EXPECT_EQ(code, 101);
      EXPECT_EQ(dir.Read("dorinfo1.def"), oldDorinfo);
      // No other name in the directory, so the new file begun beside the old one was removed after
      // the fault. The next round can start without restoring DORINFO1.DEF, as it has just been
      // shown to be unchanged.
      EXPECT_EQ(testsupport::Entries(dir.Path()), (std::vector<std::string>{"dorinfo1.def", "exitinfo.bbs"}));
    }
  }
}

}  // namespace
}  // namespace doorkit
