/*
 * Tests the conversion of an older EXITINFO.BBS to the RemoteAccess 2.00 layout before a door
 * runs, and back afterwards. ConvertDropFileIn recognises the layout, saves the board's file as
 * EXITINFO.110, .275 or .276 and writes the new one; ConvertDropFileBack merges the door's changes
 * into the saved record and removes the copy last. The two share session.DropFileConverted, which
 * is set once the way in succeeds and cleared once the way back does. The tests compare whole
 * files and log lines, then make disk calls fail or kill the process at one call after another to
 * check that the board's record survives.
 */
#include "doorkit/drop_conversion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "doorkit/drop_files.h"
#include "drop_test_support.h"
#include "exitconv/exit_info_layout.h"
#include "exitconv/exit_info_rec.h"
#include "support/kit_fixture.h"

namespace doorkit {
namespace {

using exitconv::ExitInfoLayout;
using exitconv::ExitInfoRec;
using testsupport::FileBytes;

// An older-layout record as a bulletin board writes it: every byte set, every counted string with
// a sound length, a sound packed birth date for QuickBBS 2.75.
platform::Bytes OldRecord(ExitInfoLayout layout) {
  platform::Bytes bytes(exitconv::RecordSize(layout));
  // Multiplying by 13 makes neighbouring bytes differ, 7, 20, 33 and so on modulo 256, so a field
  // copied from the wrong offset shows up in the comparison.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 13 + 7);
  // Offsets of the length bytes that the three layouts share; those added below belong to one
  // layout or two.
  std::vector<std::size_t> strings = {241, 277, 303, 319, 332, 345, 351, 420, 426};
  if (layout == ExitInfoLayout::kRemoteAccess110) {
    for (std::size_t s : {453, 459, 929, 965, 1046, 1080, 1089, 1103}) strings.push_back(s);
    // Each of these 50 strings is a length byte and 8 characters: the last starts at 478 + 9 * 49
    // = 919 and ends just before 928.
    for (std::size_t i = 0; i < 50; ++i) strings.push_back(478 + 9 * i);
    for (std::size_t i = 0; i < 5; ++i) strings.push_back(1185 + 41 * i);
  } else {
    for (std::size_t i = 0; i < 21; ++i) strings.push_back(455 + 9 * i);
    if (layout == ExitInfoLayout::kQuickBbs276) strings.push_back(651);
  }
  // The pattern would leave impossible lengths: at 241 it gives 68, though the next string starts
  // 36 bytes on. 5 fits even the 8-character strings.
  for (std::size_t s : strings) bytes[s] = 5;
  if (layout == ExitInfoLayout::kQuickBbs275) {
    // The day is in bits 0 to 4, the month in 5 to 8 and the years since 1980 above them. The word
    // is 0x0A6E, so the bytes are 110 and 10; from August on the month's top bit would land in the
    // second byte.
    bytes[397] = 14 | (3 << 5);  // 14 March 1985 in the high word
    bytes[398] = static_cast<std::uint8_t>((5 << 1) | (3 >> 3));
  }
  return bytes;
}

std::uint16_t U16At(const platform::Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8); }
// Stores the low byte first, as U16At reads it: 300 becomes 44, then 1.
void PutU16(platform::Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

class DropConversionTest : public testsupport::KitTest {
 protected:
  DropConversionTest() {
    // The conversions look for the drop file in DropDir. The log goes to the program directory,
    // which is the same one here, so it appears in the listings.
    session.DropDir = dir.Path();
    session.DebugEnabled = true;
  }
  std::string Path(std::string_view name) const { return dir.File(name); }
  std::vector<std::string> ConversionLines() const { return testsupport::LogTexts(Path("DEBUG01.ZQD"), " * "); }
  // Gives -1 when the action returns normally, so a ProgramEnd that fails to come makes the
  // comparison fail.
  int ExitCodeOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const platform::ProgramEnd& end) {
      return end.code;
    }
    return -1;
  }
};

TEST_F(DropConversionTest, ARemoteAccess200FileIsNeverRewritten) {
  // With every byte the same, the record has only its length for the layout to be told by.
  platform::Bytes bytes(ExitInfoRec::kSize, 0x33);
  testsupport::WriteBytes(Path("exitinfo.bbs"), bytes);
  struct stat before{};
  ::stat(Path("exitinfo.bbs").c_str(), &before);

  ConvertDropFileIn();
  EXPECT_EQ(session.Bbs, BbsType::kRemoteAccess200);
  EXPECT_FALSE(session.DropFileConverted);
  ConvertDropFileBack();

  struct stat after{};
  ::stat(Path("exitinfo.bbs").c_str(), &after);
  // Equal bytes would not reveal a rewrite with the same content, but a file replaced through a
  // rename has a new inode.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(FileBytes(Path("exitinfo.bbs")), bytes);
  EXPECT_EQ(testsupport::Entries(dir.Path()), (std::vector<std::string>{"DEBUG01.ZQD", "exitinfo.bbs"}));
  EXPECT_EQ(ConversionLines(),
            (std::vector<std::string>{"ExitInfo.BBS Conversion Routines", "RA V2.00 Exitinfo.bbs - No Change Required"}));
}

TEST_F(DropConversionTest, LogLinesHaveTheirOwnMarkerAndTheKitsDateAndTime) {
  dir.Write("EXITINFO.BBS", std::string(100, 'x'));
  ConvertDropFileIn();
  const auto lines = platform::ReadTextLines(Path("DEBUG01.ZQD"));
  ASSERT_TRUE(lines);
  EXPECT_EQ(lines->front(), " * 03-16-93  14:05:09   ExitInfo.BBS Conversion Routines");
}

TEST_F(DropConversionTest, AFileOfAnyOtherSizeIsLeftAlone) {
  dir.Write("EXITINFO.BBS", std::string(1000, 'x'));
  ConvertDropFileIn();
  EXPECT_EQ(session.Bbs, BbsType::kNone);
  EXPECT_FALSE(session.DropFileConverted);
  EXPECT_EQ(dir.Read("EXITINFO.BBS"), std::string(1000, 'x'));
  EXPECT_EQ(ConversionLines(), (std::vector<std::string>{"ExitInfo.BBS Conversion Routines"}));
}

TEST_F(DropConversionTest, AMissingFileEndsWithExitCode5) {
  EXPECT_EQ(ExitCodeOf(ConvertDropFileIn), 5);
  EXPECT_EQ(ConversionLines().back(), dir.Path() + "ExitInfo.BBS Not Found!");
}

struct LayoutCase {
  ExitInfoLayout layout;
  BbsType bbs;
  std::string savedCopy;
  std::vector<std::string> in;    // the log after the opening line, with D for the directory
  std::vector<std::string> back;  // the log of the conversion back
};

std::vector<LayoutCase> LayoutCases() {
  return {
      {ExitInfoLayout::kRemoteAccess110, BbsType::kRemoteAccess110, "EXITINFO.110",
       {"RA V1.10 Exitinfo.bbs found - Converting to RA 2.00", "Opening RA 1.10 ExitInfo.Bbs", "Reading...",
        "Creating DEXITINFO.110 (BackUp)", "Deleting DEXITINFO.BBS", "Transfering RA 1.10 Data to RA 2.00 Format",
        "Creating DEXITINFO.BBS", "Finished"},
       {"Opening RA 1.10 ExitInfo.110", "Reading...", "Opening DEXITINFO.BBS", "Reading", "Deleting DEXITINFO.BBS",
        "Transfering RA 2.00 Data back to RA 1.10 Format", "Creating DEXITINFO.BBS", "Writing",
        "Deleting DExitinfo.110", "Finished"}},
      {ExitInfoLayout::kQuickBbs275, BbsType::kQuickBbs275, "EXITINFO.275",
       {"QBBS V2.75 Exitinfo.bbs found - Converting to RA 2.00", "Opening QBBS 2.75 ExitInfo.Bbs", "Reading...",
        "Creating DEXITINFO.275 (BackUp)", "Deleting DEXITINFO.BBS", "Transfering QBBS 2.75 Data to RA 2.00 Format",
        "Creating DEXITINFO.BBS", "Finished"},
       {"Opening QBBS 2.75 ExitInfo.275", "Reading...", "Opening DEXITINFO.BBS", "Reading", "Deleting DEXITINFO.BBS",
        "Transfering RA 2.00 Data back to QBBS 2.75 Format", "Creating DEXITINFO.BBS", "Writing",
        "Deleting DExitinfo.275", "Finished"}},
      {ExitInfoLayout::kQuickBbs276, BbsType::kQuickBbs276, "EXITINFO.276",
       {"QBBS V2.76 Exitinfo.bbs found - Converting to RA 2.00", "Opening QBBS 2.76 ExitInfo.Bbs", "Reading...",
        "Creating DEXITINFO.276 (BackUp)", "Deleting DEXITINFO.BBS", "Transfering QBBS 2.76 Data to RA 2.00 Format",
        "Creating DEXITINFO.BBS", "Finished", "QBBS276 := True;"},
       {"Opening QBBS 2.76 ExitInfo.276", "Reading...", "Opening DEXITINFO.BBS", "Reading", "Deleting DEXITINFO.BBS",
        "Transfering RA 2.00 Data back to QBBS 2.76 Format", "Creating DEXITINFO.BBS", "Writing",
        "Deleting DExitinfo.276", "Finished"}},
  };
}

// Finds the D placeholder as a blank followed by DE: with an empty directory, " DEXITINFO.110"
// becomes " EXITINFO.110". The loop ends because the new text no longer matches, so dir must not
// itself begin with DE.
std::vector<std::string> WithDir(std::vector<std::string> lines, const std::string& dir) {
  for (std::string& line : lines)
    for (std::size_t at; (at = line.find(" DE")) != std::string::npos;) line.replace(at, 2, " " + dir);
  return lines;
}

// A file of each older layout goes through a whole call: converted in, changed by the account
// operations, converted back. It differs from the bulletin board's file only in the fields the
// door changed, keeps its spelling, and the saved copy is gone.
TEST_F(DropConversionTest, RoundTripChangesOnlyTheFieldsTheDoorChanged) {
  for (const LayoutCase& c : LayoutCases()) {
    SCOPED_TRACE(exitconv::RecordSize(c.layout));
    testsupport::TempDir callDir;
    // Clears what the previous layout left, so the settings have to follow it. DropDir is not set
    // here and the file is found in the current directory, which is why the expected log lines
    // carry no path.
    ResetSession();
    session.ProgramDir = callDir.Path();
    session.DebugEnabled = true;
    // Declared after callDir, so it is destroyed before the directory it moved into.
    const testsupport::ScopedCurrentDir inCallDir(callDir.Path());
    const platform::Bytes original = OldRecord(c.layout);
    testsupport::WriteBytes(callDir.File("exitinfo.bbs"), original);
    callDir.Write("dorinfo1.def", "BBS\r\nSys\r\nOp\r\nCOM1\r\n2400\r\n\r\nJohn\r\nSmith\r\nTown\r\n1\r\n20\r\n60\r\n");

    ConvertDropFileIn();
    EXPECT_EQ(session.Bbs, c.bbs);
    EXPECT_TRUE(session.DropFileConverted);
    EXPECT_EQ(FileBytes(callDir.File("exitinfo.bbs")).size(), ExitInfoRec::kSize);
    // The saved copy must hold the board's exact bytes, because the way back builds on it.
    EXPECT_EQ(FileBytes(callDir.File(c.savedCopy)), original);

    GetDorinfo("1", "");
    SetSecurityLevel(300);
    SetUserFlag(3, 1);
    SetSubscriptionDate("12-31-99");
    AddMinutes(5);
    ConvertDropFileBack();
    EXPECT_FALSE(session.DropFileConverted);

    platform::Bytes expected = original;
    // The fields the door changes sit at the same offsets in the three layouts: level at 373,
    // flags at 361, time limit at 435, time used at 387. The pattern puts 11038 and 48046 in the
    // two times, so 5 minutes more expect 11043 and 48041.
    PutU16(expected, 373, 300);
    expected[361] |= 0x04;
    PutU16(expected, 435, static_cast<std::uint16_t>(U16At(original, 435) + 5));
    PutU16(expected, 387, static_cast<std::uint16_t>(U16At(original, 387) - 5));
    if (c.layout == ExitInfoLayout::kRemoteAccess110) {
      // The literal is split because a hex escape takes every hex digit after it and would swallow
      // the 12 of the date. The 8 is the length byte at 1089; in the QuickBBS layouts no byte is
      // expected to take the new date.
      const std::string date = "\x08" "12-31-99";
      std::copy(date.begin(), date.end(), expected.begin() + 1089);
    }
    // No door change touches this byte, yet it comes back as 0 and not as the pattern's 147, which
    // is 700 * 13 + 7 modulo 256.
    if (c.layout == ExitInfoLayout::kQuickBbs276) expected[700] = 0;
    EXPECT_EQ(FileBytes(callDir.File("exitinfo.bbs")), expected);
    EXPECT_EQ(testsupport::Entries(callDir.Path()),
              (std::vector<std::string>{"DEBUG01.ZQD", "dorinfo1.def", "exitinfo.bbs"}));

    std::vector<std::string> log = {"ExitInfo.BBS Conversion Routines"};
    for (const std::string& line : WithDir(c.in, "")) log.push_back(line);
    log.push_back("ExitInfo.BBS Conversion Routines");
    for (const std::string& line : WithDir(c.back, "")) log.push_back(line);
    EXPECT_EQ(testsupport::LogTexts(callDir.File("DEBUG01.ZQD"), " * "), log);
  }
}

TEST_F(DropConversionTest, AStaleSavedCopyOfAnotherLayoutIsLeftAlone) {
  const platform::Bytes stale(702, 0x76);
  testsupport::WriteBytes(Path("EXITINFO.276"), stale);
  const platform::Bytes original = OldRecord(ExitInfoLayout::kRemoteAccess110);
  testsupport::WriteBytes(Path("EXITINFO.BBS"), original);

  // No account change comes between the two conversions, so the record must return byte for byte.
  // The way back deletes the copy of the layout it converted and no other.
  ConvertDropFileIn();
  ConvertDropFileBack();

  EXPECT_EQ(FileBytes(Path("EXITINFO.BBS")), original);
  EXPECT_EQ(FileBytes(Path("EXITINFO.276")), stale);
  EXPECT_FALSE(dir.Exists("EXITINFO.110"));
  const auto log = ConversionLines();
  EXPECT_TRUE(testsupport::InOrder(log, {"Deleting " + dir.Path() + "Exitinfo.110",
                                         "Leaving " + dir.Path() + "ExitInfo.276 alone: not saved by this run"}));
}

TEST_F(DropConversionTest, AnOldSavedCopyOfTheSameLayoutIsReplaced) {
  // The 0xEE filler makes a copy that was not replaced differ from the new record. The existing
  // file is found whatever its case, so the lower-case name is the one written to.
  testsupport::WriteBytes(Path("exitinfo.275"), platform::Bytes(644, 0xEE));
  const platform::Bytes original = OldRecord(ExitInfoLayout::kQuickBbs275);
  testsupport::WriteBytes(Path("EXITINFO.BBS"), original);
  ConvertDropFileIn();
  EXPECT_EQ(FileBytes(Path("exitinfo.275")), original);
  EXPECT_FALSE(dir.Exists("EXITINFO.275")) << "the copy keeps the spelling it had";
}

// Each failing step ends with exit code 5 and its error line.
TEST_F(DropConversionTest, FailingStepsEndWithTheirErrorLine) {
  struct Case {
    const char* what;
    ExitInfoLayout layout;
    int failingCall;  // the disk-changing call that fails: 1 to 4 create, write, flush and rename
                      // the first file written, 5 to 8 the second
    std::string line;
  };
  const std::string d = dir.Path();
  // The verb in the line does not tell which call failed: call 2 is a write and call 5 a create,
  // but both report Open, while call 6 is a write that reports Create.
  const Case cases[] = {
      {"saved copy", ExitInfoLayout::kRemoteAccess110, 1, "Error 101 Trying To Create " + d + "EXITINFO.110  (Temp File)"},
      {"saved copy", ExitInfoLayout::kQuickBbs275, 2, "Error 101 Trying To Open " + d + "EXITINFO.275  (Temp File)"},
      {"new file", ExitInfoLayout::kQuickBbs276, 5, "Error 101 Trying To Open " + d + "EXITINFO.BBS  (RA 2.00)"},
      {"new file", ExitInfoLayout::kRemoteAccess110, 6, "Error 101 Trying To Create " + d + "EXITINFO.BBS  (RA 2.00)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ResetSession();
    session.ProgramDir = d;
    session.DropDir = d;
    // The case before may have left a saved copy behind, and the calls are counted for a directory
    // that starts with only the board's file.
    for (const std::string& name : testsupport::Entries(d)) std::filesystem::remove(Path(name));
    testsupport::WriteBytes(Path("EXITINFO.BBS"), OldRecord(c.layout));
    session.DebugEnabled = true;
    platform::EndCause cause;
    try {
      testsupport::DiskFault::target = c.failingCall;
      // The count is static, so without this reset the calls of the previous case would be
      // included. The fault table is in force only inside this block, after the board's file is
      // written, so the checks below read the disk as usual.
      testsupport::DiskFault::count = 0;
      testsupport::DiskFault::kind = testsupport::DiskFault::Kind::kNoSpace;
      const platform::ScopedSyscalls faults(testsupport::DiskFault::Table());
      ConvertDropFileIn();
      ADD_FAILURE() << "the conversion went through";
    } catch (const platform::ProgramEnd& end) {
      EXPECT_EQ(end.code, 5);
      cause = end.cause;
    }
    EXPECT_EQ(ConversionLines().back(), c.line);
    // The cause carried by ProgramEnd must rebuild the logged text: the word Error, the number
    // 101, then the step.
    EXPECT_EQ("Error " + std::to_string(cause.error) + " " + cause.step, c.line) << "the error log's cause";
    EXPECT_TRUE(cause.errorSite);
  }
}

// The rebuilt file cannot be written beside EXITINFO.BBS (the temporary file's create, write,
// flush or rename fails, as on a full disk): it is written over the saved copy, which already
// has the board's size, and that is renamed over EXITINFO.BBS. The board gets its layout back.
TEST_F(DropConversionTest, AFullDiskOnTheWayBackWritesOverTheSavedCopy) {
  for (const ExitInfoLayout layout : {ExitInfoLayout::kRemoteAccess110, ExitInfoLayout::kQuickBbs276}) {
    for (int failingCall = 1; failingCall <= 4; ++failingCall) {
      SCOPED_TRACE(failingCall);
      ResetSession();
      session.DropDir = dir.Path();
      // ProgramDir is not set again after the reset, and the listing at the end expects no log in
      // this directory.
      session.DebugEnabled = true;
      for (const std::string& name : testsupport::Entries(dir.Path())) std::filesystem::remove(Path(name));
      testsupport::WriteBytes(Path("EXITINFO.BBS"), OldRecord(layout));
      ConvertDropFileIn();
      ConvertDropFileBack();
      // The reference comes from an undisturbed round trip and not from OldRecord, since the 2.76
      // layout returns with byte 700 zeroed. The next way in starts from that result.
      const platform::Bytes unbroken = FileBytes(Path("EXITINFO.BBS"));
      ConvertDropFileIn();
      // RunWithDiskFault returns just the outcome, so the lambda hands the conversion's own result
      // out by reference.
      ConversionBack back;
      const auto outcome = testsupport::RunWithDiskFault(failingCall, testsupport::DiskFault::Kind::kNoSpace,
                                                         [&back] { back = ConvertDropFileBack(); });
      EXPECT_EQ(outcome, testsupport::Outcome::kCompleted);
      // The fallback counts as success: failed stays false and the session flag is cleared, while
      // problem still tells what went wrong and where the record was written instead.
      EXPECT_FALSE(back.failed);
      EXPECT_FALSE(session.DropFileConverted);
      EXPECT_THAT(back.problem.step, ::testing::EndsWith(", written over " + dir.Path() + "ExitInfo." +
                                                         (layout == ExitInfoLayout::kQuickBbs276 ? "276" : "110") +
                                                         " instead"));
      EXPECT_EQ(back.problem.error, 101);
      EXPECT_EQ(FileBytes(Path("EXITINFO.BBS")), unbroken) << "as an unbroken conversion back leaves it";
      EXPECT_EQ(testsupport::Entries(dir.Path()), std::vector<std::string>{"EXITINFO.BBS"});
    }
  }
}

// A drop file the door may not write fails as DOS fails it, without being replaced behind the
// sysop's back: the conversion back reports error 5 and leaves both files as they are.
TEST_F(DropConversionTest, AReadOnlyDropFileIsNotReplacedOnTheWayBack) {
  testsupport::WriteBytes(Path("EXITINFO.BBS"), OldRecord(ExitInfoLayout::kRemoteAccess110));
  ConvertDropFileIn();
  const platform::Bytes converted = FileBytes(Path("EXITINFO.BBS"));
  ::chmod(Path("EXITINFO.BBS").c_str(), 0444);
  // A rename needs write permission on the directory and not on the file it replaces, so the
  // file's own mode has to be respected before that step.
  const ConversionBack back = ConvertDropFileBack();
  EXPECT_TRUE(back.failed);
  EXPECT_TRUE(session.DropFileConverted);
  EXPECT_EQ(back.problem.error, 5);
  EXPECT_EQ(back.problem.step, "Trying To Open " + dir.Path() + "EXITINFO.BBS  (RA 1.10)");
  EXPECT_EQ(FileBytes(Path("EXITINFO.BBS")), converted);
  EXPECT_EQ(FileBytes(Path("EXITINFO.110")), OldRecord(ExitInfoLayout::kRemoteAccess110));
}

TEST_F(DropConversionTest, OpenAndReadFailuresEndWithTheirErrorLine) {
  // The saved copy is gone missing at exit as a directory of that name: it cannot be read.
  testsupport::WriteBytes(Path("EXITINFO.BBS"), OldRecord(ExitInfoLayout::kRemoteAccess110));
  // One way in serves the four failures below: a failed way back leaves DropFileConverted set, so
  // each later call tries again.
  ConvertDropFileIn();
  std::filesystem::remove(Path("EXITINFO.110"));
  std::filesystem::create_directory(Path("EXITINFO.110"));
  EXPECT_TRUE(ConvertDropFileBack().failed);
  EXPECT_EQ(ConversionLines().back(), "Error 5 Trying To Open " + dir.Path() + "ExitInfo.110");
  EXPECT_EQ(FileBytes(Path("EXITINFO.BBS")).size(), ExitInfoRec::kSize) << "the converted file stays";

  // A saved copy cut short.
  std::filesystem::remove(Path("EXITINFO.110"));
  testsupport::WriteBytes(Path("EXITINFO.110"), platform::Bytes(100, 1));
  // The name can be opened now, so the failure moves on to the reading, with error 100 in place of
  // 5.
  EXPECT_TRUE(ConvertDropFileBack().failed);
  EXPECT_EQ(ConversionLines().back(), "Error 100 Trying To Read " + dir.Path() + "ExitInfo.110");

  // EXITINFO.BBS gone at exit.
  testsupport::WriteBytes(Path("EXITINFO.110"), OldRecord(ExitInfoLayout::kRemoteAccess110));
  std::filesystem::remove(Path("EXITINFO.BBS"));
  // Both files are read before either is changed, so the saved copy, which is sound again, is
  // still there afterwards.
  EXPECT_TRUE(ConvertDropFileBack().failed);
  EXPECT_EQ(ConversionLines().back(), "Error 2 Trying To Open " + dir.Path() + "EXITINFO.BBS  (RA 2.00)");
  EXPECT_TRUE(dir.Exists("EXITINFO.110"));

  // A file cut short at exit, and the saved copy survives.
  testsupport::WriteBytes(Path("EXITINFO.BBS"), platform::Bytes(1493, 0));
  EXPECT_TRUE(ConvertDropFileBack().failed);
  EXPECT_EQ(ConversionLines().back(), "Error 100 Trying To Read " + dir.Path() + "EXITINFO.BBS  (RA 2.00)");
  EXPECT_EQ(FileBytes(Path("EXITINFO.110")), OldRecord(ExitInfoLayout::kRemoteAccess110));
}

// Whatever disk-changing call fails or is the last before the process dies, the bulletin
// board's record survives: EXITINFO.BBS is whole in the old layout, or whole in the new one
// with the saved copy beside it.
class ConversionSurvivesTest : public DropConversionTest {
 protected:
  // A torn or mixed EXITINFO.BBS equals neither argument and fails in the second branch. The saved
  // copy is required only while the converted file is in place, as the board's record is then
  // nowhere else.
  void ExpectBulletinBoardDataSafe(const platform::Bytes& original, const platform::Bytes& converted) {
    const platform::Bytes now = FileBytes(Path("EXITINFO.BBS"));
    if (now == converted) {
      EXPECT_EQ(FileBytes(Path("EXITINFO.110")), original);
    } else {
      EXPECT_EQ(now, original);
    }
  }
};

TEST_F(ConversionSurvivesTest, AFaultAtAnyWriteOfTheConversionIn) {
  session.DebugEnabled = false;
  const platform::Bytes original = OldRecord(ExitInfoLayout::kRemoteAccess110);
  // The expected record comes from the converter itself, so this test is about how the files are
  // written and not about how fields are mapped.
  const ExitInfoRec rec = exitconv::ConvertToExitInfo(ExitInfoLayout::kRemoteAccess110, original);
  const platform::Bytes converted(rec.Bytes().begin(), rec.Bytes().end());
  for (const auto kind : {testsupport::DiskFault::Kind::kNoSpace, testsupport::DiskFault::Kind::kShortWrite}) {
    // There is no upper bound on n: once it passes the last disk-changing call the fault does not
    // strike, the run completes and the loop ends. A step added to the conversion is thus covered
    // without changing a number here.
    for (int n = 1;; ++n) {
      SCOPED_TRACE(n);
      for (const std::string& name : testsupport::Entries(dir.Path())) std::filesystem::remove(Path(name));
      testsupport::WriteBytes(Path("EXITINFO.BBS"), original);
      ResetSession();
      session.DropDir = dir.Path();
      const auto outcome = testsupport::RunWithDiskFault(n, kind, ConvertDropFileIn);
      ExpectBulletinBoardDataSafe(original, converted);
      // A way in that failed must not report a conversion, or the way back would later run on
      // files that were not converted.
      EXPECT_FALSE(outcome != testsupport::Outcome::kCompleted && session.DropFileConverted);
      for (const std::string& name : testsupport::Entries(dir.Path())) EXPECT_FALSE(name.ends_with(".tmp")) << name;
      if (outcome == testsupport::Outcome::kCompleted) break;
    }
  }
}

TEST_F(ConversionSurvivesTest, AKillAtAnyWriteOfTheConversionInOrBack) {
  session.DebugEnabled = false;
  const platform::Bytes original = OldRecord(ExitInfoLayout::kRemoteAccess110);
  const ExitInfoRec rec = exitconv::ConvertToExitInfo(ExitInfoLayout::kRemoteAccess110, original);
  const platform::Bytes converted(rec.Bytes().begin(), rec.Bytes().end());
  int kills = 0;
  for (int n = 1;; ++n) {
    for (const std::string& name : testsupport::Entries(dir.Path())) std::filesystem::remove(Path(name));
    testsupport::WriteBytes(Path("EXITINFO.BBS"), original);
    // A killed process cannot remove its temporary file, so this test does not look for .tmp names
    // as the one above does; the next pass clears the directory.
    const auto outcome = testsupport::RunKilledAt(n, ConvertDropFileIn);
    ExpectBulletinBoardDataSafe(original, converted);
    if (outcome != testsupport::Outcome::kKilled) break;
    ++kills;
  }
  // Keeps the loop from passing by ending at once: at least 4 kills show that the calls were
  // really intercepted.
  EXPECT_GE(kills, 4);

  for (int n = 1;; ++n) {
    for (const std::string& name : testsupport::Entries(dir.Path())) std::filesystem::remove(Path(name));
    testsupport::WriteBytes(Path("EXITINFO.BBS"), original);
    ResetSession();
    session.DropDir = dir.Path();
    // The way in runs undisturbed and changes the session, so each pass needs the reset above; the
    // kill is aimed at the way back alone.
    ConvertDropFileIn();
    const auto outcome = testsupport::RunKilledAt(n, ConvertDropFileBack);
    // While the copy exists either state will do. Once it is gone the board's file must already be
    // back, as nothing could restore it afterwards.
    if (dir.Exists("EXITINFO.110")) {
      ExpectBulletinBoardDataSafe(original, converted);
    } else {
      EXPECT_EQ(FileBytes(Path("EXITINFO.BBS")), original) << "the copy goes only after the file is back";
    }
    if (outcome != testsupport::Outcome::kKilled) break;
  }
}

}  // namespace
}  // namespace doorkit
