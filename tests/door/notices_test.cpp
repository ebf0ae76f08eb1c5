/*
 * Runs PostNotice, UserAbort, LockOut and AddToTwitList against real files and checks what they
 * leave behind. The fixture lays out a drop file and an empty message base in two temporary
 * directories and points the session and Door().Config at them. A test then writes a notice file,
 * calls the routine and reads the message base, the log or the drop file back. The notice file has
 * to exist before the call, since a missing one posts nothing. Routines that end the program throw
 * platform::ProgramEnd, which carries the exit code.
 */
#include "door/notices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "door/door_state.h"
#include "doorkit/devices.h"
#include "doorkit/session.h"
#include "doorkit/time_keeping.h"
#include "platform/fake_port.h"
#include "platform/run_error.h"
#include "support/hudson_reader.h"
#include "support/kit_fixture.h"

namespace door {
namespace {

using testsupport::HudsonBase;
using testsupport::ReadHudsonBase;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr std::string_view kPid = "\x01PID: ZQDoor 4.1/b1\r";

// Stores text with its length in front: "JOE CALLER" at 241 puts 10 into byte 241 and the letters
// into 242 to 251. The record keeps its size as long as the text fits before its end. Bytes left
// behind a shorter text are not cleared.
void PutCounted(std::string& bytes, std::size_t offset, std::string_view text) {
  bytes[offset] = static_cast<char>(text.size());
  bytes.replace(offset + 1, text.size(), text);
}

class NoticeTest : public testsupport::KitTest {
 protected:
  NoticeTest() {
    session.Bbs = doorkit::BbsType::kRemoteAccess200;
    session.CallerName = "Joe Caller";
    session.SysopName = "Sam Sysop";
    session.CallerSecurity = 20;
    session.DropDir = drop.Path();
    session.LocalMode = false;
    // Door() outlives the test, so the configuration starts from scratch here and is put back in
    // the destructor.
    Door().Config = config::CallbackConfig{};
    Door().Config.MessageBoard = 3;
    Door().Config.UsersBbsPath = base.Path();
    testsupport::WriteHudsonBase(base.Path(), 0, 0);
    WriteExitInfo("Springfield");
    // This file is no substitute for EXITINFO.BBS: MissingDropFileEndsWithFive deletes that one
    // alone and still expects the program to end.
    drop.Write("DORINFO1.DEF",
               "TEST BBS\r\nSAM\r\nSYSOP\r\nCOM1\r\n2400 BAUD,N,8,1\r\n0\r\nJOE\r\nCALLER\r\n"
               "Springfield\r\n1\r\n20\r\n60\r\n");
  }
  ~NoticeTest() override { Door().Config = config::CallbackConfig{}; }

  // The drop file laid out by hand: city, phones, dates and the security level.
  void WriteExitInfo(std::string_view location) {
    std::string rec(2363, '\0');
    PutCounted(rec, 241, "JOE CALLER");
    PutCounted(rec, 277, location);
    PutCounted(rec, 628, "555-0101");
    PutCounted(rec, 644, "555-0202");
    rec[691] = 20;
    PutCounted(rec, 1128, "01-02-93");
    PutCounted(rec, 1146, "12-31-93");
    drop.Write("EXITINFO.BBS", rec);
  }

  // The texts of the activity log's lines, after "TELVER Node 01 ".
  std::vector<std::string> LogTexts() const {
    // A line without the marker is skipped silently. getline leaves the CR of a CR LF pair, which
    // would spoil the exact comparisons.
    std::vector<std::string> texts;
    std::istringstream in(dir.Read("ZUZ01.LOG"));
    const std::string marker = " TELVER Node 01 ";
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (const auto at = line.find(marker); at != std::string::npos) texts.push_back(line.substr(at + marker.size()));
    }
    return texts;
  }

  HudsonBase Base() const {
    HudsonBase b = ReadHudsonBase(base.Path());
    EXPECT_THAT(b.problems, IsEmpty());
    return b;
  }

  testsupport::TempDir base;  // the bulletin board's system directory with the message base
  testsupport::TempDir drop;  // the drop-file directory
};

TEST_F(NoticeTest, BoardZeroPostsNothing) {
  for (const char* name : {"WELCOME.MSG", "NOTUSED.MSG", "FAILPW.MSG"}) dir.Write(name, "Subject\r\nBody\r\n");
  Door().Config.MessageBoard = 0;
  PostNotice("WELCOME.MSG", "");
  PostNotice("FAILPW.MSG", "extra");
  EXPECT_THAT(Base().messages, IsEmpty());
  EXPECT_FALSE(dir.Exists("ZUZ01.LOG"));
}

TEST_F(NoticeTest, MissingNoticeFilePostsNothing) {
  drop.Write("EXITINFO.BBS", "");  // not even read
  PostNotice("VERIFIED.MSG", "");
  EXPECT_THAT(Base().messages, IsEmpty());
  EXPECT_FALSE(dir.Exists("ZUZ01.LOG"));
}

// name becomes part of the generated test's name, so GoogleTest wants it unique and made of
// letters, digits or underscores. The log is expected to show file exactly as passed, lower case
// included.
struct AddressCase {
  const char* name;
  const char* file;
  const char* to;
  const char* from;
};

class Addressing : public NoticeTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(Addressing, WelcomeGoesToTheCallerFromTheSysopAllElseToTheSysop) {
  const AddressCase& c = GetParam();
  dir.Write(c.file, "The subject line\r\nFirst line\r\n");
  PostNotice(c.file, "");
  const HudsonBase b = Base();
  ASSERT_EQ(b.messages.size(), 1u);
  const testsupport::HudsonMessage& m = b.messages[0];
  EXPECT_EQ(m.to, c.to);
  EXPECT_EQ(m.from, c.from);
  EXPECT_EQ(m.subject, "The subject line");
  EXPECT_EQ(m.board, 3);
  EXPECT_EQ(m.attribute, 0x48);
  EXPECT_EQ(m.postDate, "03-16-93");
  EXPECT_EQ(m.postTime, "14:05");
  // The file's first line became the subject, so the text holds the identification line and then
  // the rest, with CR LF shortened to CR.
  EXPECT_EQ(m.text, std::string(kPid) + "First line\r");
  EXPECT_THAT(LogTexts(), Contains(std::string(c.file) + " Posted To " + c.to + " (Msg #1)"));
}

INSTANTIATE_TEST_SUITE_P(Notices, Addressing,
                         ::testing::Values(AddressCase{"Welcome", "WELCOME.MSG", "Joe Caller", "Sam Sysop"},
                                           AddressCase{"WelcomeInLowerCase", "welcome.msg", "Joe Caller", "Sam Sysop"},
                                           AddressCase{"FailedPassword", "FAILPW.MSG", "Sam Sysop", "VL Callback Door"},
                                           AddressCase{"Emsi", "IEMSI.MSG", "Sam Sysop", "VL Callback Door"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NoticeTest, ReplacesMacrosFromTheDropFileAtPostingTime) {
  // The literals are split after \x06 where the code letter is also a hex digit: "\x06A" would be
  // read as the single escape 0x6A. The letters o and Z can follow directly.
  dir.Write("VERIFIED.MSG",
            "Subj \x06" "A stays\r\n"
            "\x06" "A (\x06o) of \x06" "B\r\n"
            "\x06" "d / \x06" "E\r\n"
            "sub \x06" "3 \x06" "6 first \x06" "4\r\n"
            "bad \x06Zcode, lone at end \x06\r\n");
  WriteExitInfo("Shelbyville");  // written after the door started: the notice must see it
  PostNotice("VERIFIED.MSG", "");
  const HudsonBase b = Base();
  ASSERT_EQ(b.messages.size(), 1u);
  // Macros are left alone in the subject. In the text, the unknown code Z vanishes together with
  // its \x06, and a \x06 with nothing after it is dropped too.
  EXPECT_EQ(b.messages[0].subject, "Subj \x06" "A stays");
  EXPECT_EQ(b.messages[0].text, std::string(kPid) +
                                    "Joe Caller (20) of Shelbyville\r"
                                    "555-0101 / 555-0202\r"
                                    "sub 12-31-93 12-31-93 first 01-02-93\r"
                                    "bad code, lone at end \r");
}

TEST_F(NoticeTest, ReplacedTextIsNotScannedAgain) {
  // A city that holds macro codes itself once hung the node in an endless replacement.
  WriteExitInfo("\x06" "B\x06" "A");
  dir.Write("VERIFIED.MSG", "Subject\r\nFrom \x06" "B\r\n");
  PostNotice("VERIFIED.MSG", "");
  const HudsonBase b = Base();
  ASSERT_EQ(b.messages.size(), 1u);
  // The city's own codes arrive byte for byte; a second pass would have turned the last one into
  // "Joe Caller".
  EXPECT_EQ(b.messages[0].text, std::string(kPid) + "From \x06" "B\x06" "A\r");
}

TEST_F(NoticeTest, ACallersValueWithALineEndStaysOnItsLine) {
  WriteExitInfo("Spring\rfield\n");
  dir.Write("VERIFIED.MSG", "Subject\r\nFrom \x06" "B, calling\r\n");
  PostNotice("VERIFIED.MSG", "");
  const HudsonBase b = Base();
  ASSERT_EQ(b.messages.size(), 1u);
  EXPECT_EQ(b.messages[0].text, std::string(kPid) + "From Spring field , calling\r");
}

struct BodyCase {
  const char* name;
  std::string file;
  std::string extra;
  std::string subject;
  std::vector<std::string> body;  // lines after the identification, each with its CR
};

class Bodies : public NoticeTest, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(Bodies, KeepsLinesWithinTheMessageLimits) {
  const BodyCase& c = GetParam();
  dir.Write("LDUPDATE.MSG", c.file);
  PostNotice("LDUPDATE.MSG", c.extra);
  const HudsonBase b = Base();
  ASSERT_EQ(b.messages.size(), 1u);
  EXPECT_EQ(b.messages[0].subject, c.subject);
  std::string text(kPid);
  for (const std::string& line : c.body) text += line;
  EXPECT_EQ(b.messages[0].text, text);
}

// Both ends are included. The lines end in CR as in a stored message, while NumberedFile writes CR
// LF below a first line that becomes the subject.
std::vector<std::string> Numbered(int from, int to) {
  std::vector<std::string> lines;
  for (int i = from; i <= to; ++i) lines.push_back("line " + std::to_string(i) + "\r");
  return lines;
}

std::string NumberedFile(int count) {
  std::string file = "Many\r\n";
  for (int i = 1; i <= count; ++i) file += "line " + std::to_string(i) + "\r\n";
  return file;
}

std::vector<std::string> Then(std::vector<std::string> lines, std::initializer_list<std::string> more) {
  lines.insert(lines.end(), more);
  return lines;
}

// A 90-character subject is cut to 72, and a 300-character line to 79, which makes 80 with its CR.
// A body has at most 100 lines after the identification; extra text takes two of them, an empty
// line and itself, which leaves 98 for the file. The binary case gives its length, 20, because a
// zero byte would end a plain C string; the text behind the \x1a must not appear in the message.
INSTANTIATE_TEST_SUITE_P(
    Notices, Bodies,
    ::testing::Values(
        BodyCase{"ExtraTextAfterAnEmptyLine", "S\r\nbody\r\n", "User Was UpDated", "S",
                 {"body\r", "\r", "User Was UpDated\r"}},
        BodyCase{"LongLinesCut", std::string(90, 's') + "\n" + std::string(300, 'b') + "\n", "", std::string(72, 's'),
                 {std::string(79, 'b') + "\r"}},
        BodyCase{"NoLinesAtAll", "", "User Was NOT Updated", "", {"\r", "User Was NOT Updated\r"}},
        BodyCase{"BinaryBytesAndEndOfFileMark", std::string("S\r\n\x01\xff\x7f\x00x\r\nrest\x1a" "after\r\n", 20), "",
                 "S", {std::string("\x01\xff\x7f\x00x\r", 6), "rest\r"}},
        BodyCase{"AtMost100Lines", NumberedFile(150), "", "Many", Numbered(1, 100)},
        BodyCase{"ExtraTextKeepsItsRoom", NumberedFile(150), "reason", "Many",
                 Then(Numbered(1, 98), {"\r", "reason\r"})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NoticeTest, MissingDropFileEndsWithFive) {
  // The notice file must exist here, or PostNotice would return before it needs the drop file.
  dir.Write("FAILPW.MSG", "S\r\n");
  std::remove(drop.File("EXITINFO.BBS").c_str());
  try {
    PostNotice("FAILPW.MSG", "");
    FAIL() << "no end";
  } catch (const platform::ProgramEnd& end) {
    EXPECT_EQ(end.code, 5);
  }
  EXPECT_THAT(Base().messages, IsEmpty());
}

TEST_F(NoticeTest, PostingErrorsAreLogged) {
  dir.Write("FAILPW.MSG", "S\r\n");
  std::remove(base.File("MSGTOIDX.BBS").c_str());
  PostNotice("FAILPW.MSG", "");
  Door().Config.MessageBoard = 201;
  // The base is rebuilt so that the second error comes from board 201 alone and Base() can read
  // every file again.
  testsupport::WriteHudsonBase(base.Path(), 0, 0);
  PostNotice("FAILPW.MSG", "");
  EXPECT_THAT(Base().messages, IsEmpty());
  EXPECT_EQ(LogTexts(), (std::vector<std::string>{"Log file created.", "Error 6 Posting Message To Sam Sysop",
                                                  "Message Board 201 Is Not 1..200",
                                                  "Error 9 Posting Message To Sam Sysop"}));
}

// The repair of a posting left unfinished by another run is logged with what it cut off.
TEST_F(NoticeTest, TheRepairOfAnUnfinishedPostingIsLogged) {
  dir.Write("FAILPW.MSG", "S\r\n");
  PostNotice("FAILPW.MSG", "");
  const std::string header = base.Read("MSGHDR.BBS");
  // Doubling the file leaves two headers where the base's other files know one message. The next
  // posting has to cut the surplus off before it adds its own, which then becomes number 2.
  base.Write("MSGHDR.BBS", header + header);
  PostNotice("FAILPW.MSG", "");
  EXPECT_EQ(Base().messages.size(), 2u);
  EXPECT_EQ(LogTexts(), (std::vector<std::string>{"Log file created.", "FAILPW.MSG Posted To Sam Sysop (Msg #1)",
                                                  "Message Base: Unfinished posting cut off: 1 of MSGHDR.BBS",
                                                  "FAILPW.MSG Posted To Sam Sysop (Msg #2)"}));
}

// Takes a plain function pointer, so only lambdas without captures fit. The -1 marks a routine
// that came back, which keeps it apart from exit code 0.
int EndCode(void (*routine)()) {
  try {
    routine();
  } catch (const platform::ProgramEnd& end) {
    return end.code;
  }
  return -1;
}

TEST_F(NoticeTest, UserAbortPostsTheReasonAndEndsWithZero) {
  dir.Write("NOTUSED.MSG", "Not used\r\nThe caller left.\r\n");
  EXPECT_EQ(EndCode([] { UserAbort("Aborted after 3 Tries To Enter Another Number"); }), 0);
  const HudsonBase b = Base();
  ASSERT_EQ(b.messages.size(), 1u);
  EXPECT_EQ(b.messages[0].to, "Sam Sysop");
  // The first CR ends the body line; the second is the empty line between body and reason.
  EXPECT_EQ(b.messages[0].text,
            std::string(kPid) + "The caller left.\r\rAborted after 3 Tries To Enter Another Number\r");
  const auto log = LogTexts();
  EXPECT_THAT(log, Contains("User Aborted"));
  EXPECT_THAT(log, Contains("NOTUSED.MSG Posted To Sam Sysop (Msg #1)"));
}

TEST_F(NoticeTest, UserAbortSetsTheTwitSubscriptionDateBeforeTheNotice) {
  dir.Write("NOTUSED.MSG", "Not used\r\nExpires \x06" "3\r\n");
  Door().Config.TwitSubDays = 30;
  EXPECT_EQ(EndCode([] { UserAbort("User Quit Without Attempting Callback"); }), 0);
  const std::string exitInfo = drop.Read("EXITINFO.BBS");
  // One length byte and eight characters. 30 days from 03-16-93 are 15 to the end of March and 15
  // into April, hence 04-15-93.
  EXPECT_EQ(exitInfo.substr(1146, 9), "\x08" "04-15-93");
  const HudsonBase b = Base();
  ASSERT_EQ(b.messages.size(), 1u);
  // The macro shows the new date and not 12-31-93, so the drop file was rewritten before the
  // notice was composed.
  EXPECT_EQ(b.messages[0].text, std::string(kPid) + "Expires 04-15-93\r\rUser Quit Without Attempting Callback\r");
  const auto log = LogTexts();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[log.size() - 3], "Setting SubDate to 04-15-93");
  EXPECT_EQ(log[log.size() - 2], "User Aborted");
}

TEST_F(NoticeTest, LockOutTakesAccessAwayAndEndsWithZero) {
  dir.Write("NOTUSED.MSG", "Not used\r\n");
  session.TimeLeft = 30;
  // 14:05 is minute 845 of the day, and 309 seconds into the hour fall into five-second slot 61
  // after the integer division. Both match the 14:05:09 of the test's clock.
  session.LastMinuteStamp = 14 * 60 + 5;  // as the ticks of a running door have left them
  session.LastSlotStamp = (5 * 60 + 9) / 5;
  platform::FakePort line(clock);
  doorkit::KitDevices().port = &line;
  session.FossilPresent = true;
  EXPECT_EQ(EndCode([] { LockOut(); }), 0);
  // What the line still held is thrown away before the line is dropped.
  EXPECT_THAT(line.Events(), ElementsAre("purge output", "dtr off", "dtr on"));
  EXPECT_TRUE(session.LocalMode);
  // The exit path's closing banner runs the kit's tick: the dropped caller must not turn the
  // normal end into "carrier lost".
  line.SetCarrier(false);
  EXPECT_NO_THROW(doorkit::DoorTick());
  // The port is destroyed at the end of this body, before the fixture's teardown, so the pointer
  // is taken out here. The checks above are EXPECTs, which do not return early and skip this line.
  doorkit::KitDevices().port = nullptr;
  EXPECT_EQ(session.CallerSecurity, 0);
  EXPECT_EQ(session.TimeLeft, 0);
  EXPECT_EQ(clock.TotalSleptMs(), 700);
  const std::string exitInfo = drop.Read("EXITINFO.BBS");
  ASSERT_EQ(exitInfo.size(), 2363u);
  EXPECT_EQ(exitInfo[691], 0);
  EXPECT_EQ(exitInfo[692], 0);
  EXPECT_EQ(dir.Read("TELVER.TWT"), "03-16-93 - 14:05:09 : Joe Caller now locked out\r\n\r\n");
  EXPECT_THAT(LogTexts(), Contains("User Aborted"));
  const HudsonBase b = Base();
  ASSERT_EQ(b.messages.size(), 1u);
  EXPECT_THAT(b.messages[0].text, HasSubstr("\r\rUser Has Been Locked Out.\r"));
}

TEST_F(NoticeTest, TwitEntriesFitEightyCharactersWithTheirLineEnd) {
  AddToTwitList("Joe Caller 555-0101");
  AddToTwitList(std::string(100, 'x'));
  // The date and time prefix takes 22 characters, so 56 of the 100 x's remain: 78 in all, 80 with
  // CR LF.
  const std::string longEntry = "03-16-93 - 14:05:09 : " + std::string(78 - 22, 'x');
  EXPECT_EQ(dir.Read("TELVER.TWT"),
            "03-16-93 - 14:05:09 : Joe Caller 555-0101\r\n\r\n" + longEntry + "\r\n\r\n");
  EXPECT_THAT(LogTexts(), Not(Contains(HasSubstr("Posted"))));
}

}  // namespace
}  // namespace door
