#include "doorkit/show_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "doorkit/session.h"
#include "doorkit/strings.h"
#include "exitconv/exit_info_rec.h"
#include "platform/run_error.h"
#include "support/kit_fixture.h"

namespace doorkit {
namespace {

using exitconv::ExitInfoRec;

// The caller's record with a distinct value in every field the codes show.
ExitInfoRec CallerRecord() {
  ExitInfoRec r;
  r.Set(ExitInfoRec::kTotalCalls, 123456);
  r.Set(ExitInfoRec::kUserAlias, "Zorro");
  r.Set(ExitInfoRec::kDataPhone, "555-123-4567");
  r.Set(ExitInfoRec::kVoicePhone, "555-765-4321");
  r.Set(ExitInfoRec::kLastCallTime, "09:41");
  r.Set(ExitInfoRec::kLastCallDate, "02-28-93");
  r.Set(ExitInfoRec::kAttribute1, 0x84);  // bits 2 and 7
  r.Set(ExitInfoRec::kAttribute2, 0x01);  // bit 0
  r.Set(ExitInfoRec::kCredit, 7001);
  r.Set(ExitInfoRec::kMsgsPosted, 42);
  r.Set(ExitInfoRec::kSecurityLevel, 10);
  r.Set(ExitInfoRec::kLastMsgRead, 3003);
  r.Set(ExitInfoRec::kCallCount, 17);
  r.Set(ExitInfoRec::kUploadCount, 5);
  r.Set(ExitInfoRec::kDownloadCount, 6);
  r.Set(ExitInfoRec::kUploadKb, 700);
  r.Set(ExitInfoRec::kDownloadKb, 800);
  r.Set(ExitInfoRec::kTimeUsed, -4);
  r.Set(ExitInfoRec::kScreenLength, 23);
  r.Set(ExitInfoRec::kFirstCallDate, "01-02-92");
  r.Set(ExitInfoRec::kBirthDate, "07-04-60");
  r.Set(ExitInfoRec::kSubDate, "12-31-93");
  r.Set(ExitInfoRec::kDateFormat, 1);
  r.Set(ExitInfoRec::kPageCount, 3);
  return r;
}

std::string FileBytes(const ExitInfoRec& r) { return std::string(r.Bytes().begin(), r.Bytes().end()); }

class ShowFileTest : public testsupport::KitTest {
 protected:
  ShowFileTest() {
    session.DropDir = dir.Path();
    session.CallerName = "JOHN DOE";
    session.CallerFirstName = "JOHN";
    session.CallerLocation = "SPRINGFIELD";
    session.BaudText = "2400 BAUD";
    session.TimeLeft = 44;
    session.FlagTexts = {"X-------", "-X------", "--X-----", "---X----"};
    dir.Write("exitinfo.bbs", FileBytes(CallerRecord()));
  }

  // Shows a file holding the given text and returns what reached the local screen.
  std::string Show(std::string_view text, int textColor = 0, int pauseMode = 0, int promptColor = 0) {
    dir.Write("SHOWN.TXT", text);
    console.text.clear();
    ShowFile(textColor, pauseMode, promptColor, "shown.txt", dir.Path());
    return console.text;
  }
};

TEST_F(ShowFileTest, ControlCharactersOfALine) {
  struct Case {
    std::string line, shown;
  };
  const Case cases[] = {
      {"plain", "plain\r\n"},
      {"A\x02" "B\x03" "C", "ABC\r\n"},
      {"\x04paging\x05", "paging\r\n"},
      {"bell\x07", "bell\x07\r\n"},
      {"\x1b[1;31mred", "\x1b[1;31mred\r\n"},
      {"\x1b[2Jclear", "clear\r\n"},
      {"\x1b[2jlower", "lower\r\n"},
      {"x\x1b[2", "x\x1b[2\r\n"},
      {"\x1b", "\x1b\r\n"},
      {"\x0c" "ff", "ff\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Show(c.line + "\r\n"), c.shown) << c.line;
}

TEST_F(ShowFileTest, WaitCodeWaitsTwoSecondsAndSendsNothing) {
  EXPECT_EQ(Show("a\x17" "b\r\n"), "ab\r\n");
  EXPECT_EQ(clock.TotalSleptMs(), 2000);
}

TEST_F(ShowFileTest, UserValues) {
  session.AnsiGraphics = 1;
  struct Case {
    char letter;
    std::string value;
  };
  const Case cases[] = {
      {'A', "John Doe"}, {'B', "Springfield"}, {'C', "Hidden"}, {'D', "555-123-4567"},
      {'E', "555-765-4321"}, {'F', "02-28-93"}, {'G', "09:41"}, {'H', "X-------"},
      {'I', "-X------"}, {'J', "--X-----"}, {'K', "---X----"}, {'L', "7001"},
      {'M', "42"}, {'N', "3003"}, {'O', "10"}, {'P', "17"},
      {'Q', "5"}, {'R', "700"}, {'S', "6"}, {'T', "800"},
      {'U', "-4"}, {'V', "23"}, {'W', "John"}, {'X', "YES"},
      {'Y', "YES"}, {'Z', "NO"}, {'0', "NO"}, {'1', "YES"},
      {'2', "YES"}, {'3', "Zorro"}, {'4', "01-02-92"}, {'5', "07-04-60"},
      {'6', "12-31-93"}, {'<', "MM-DD-YY "}, {'7', "N/A"}, {'a', "N/A"},
  };
  for (const Case& c : cases) EXPECT_EQ(Show(std::string("[\x06") + c.letter + "]\r\n"), "[" + c.value + "]\r\n") << c.letter;
}

TEST_F(ShowFileTest, SystemValues) {
  session.CallerFirstName = "jOHN";
  struct Case {
    char letter;
    std::string value;
  };
  const Case cases[] = {
      {'A', "123456"}, {'B', "N/A"}, {'C', "N/A"}, {'D', "N/A"}, {'E', "N/A"},
      {'F', "3"}, {'G', "N/A"}, {'H', "N/A"}, {'I', "14:05:09"}, {'J', "03-16-93"},
      {'K', "N/A"}, {'L', "0"}, {'M', "-4"}, {'N', "0"}, {'O', "44"},
      {'P', "0"}, {'Q', "N/A"}, {'R', "2400"}, {'S', "6"}, {'T', "800"},
      {'U', "-4"}, {'V', "23"}, {'W', "jOHN"}, {'X', "NO"}, {'Y', "YES"},
      {'Z', "NO"}, {'0', "NO"}, {'1', "YES"}, {'2', "YES"}, {'9', "N/A"},
  };
  for (const Case& c : cases) EXPECT_EQ(Show(std::string("[\x0b") + c.letter + "]\r\n"), "[" + c.value + "]\r\n") << c.letter;
}

TEST_F(ShowFileTest, ValuesThatDependOnTheRecordAndTheSession) {
  struct Case {
    std::string code;
    std::string baudText;
    std::uint8_t dateFormat;
    std::string value;
  };
  const Case cases[] = {
      {"\x0bR", "LOCAL", 1, ""},  // no space: nothing
      {"\x0bR", "14400 BAUD ARQ", 1, "14400"},
      {"\x06<", "", 0, "DD-MM-YY "},
      {"\x06<", "", 2, "YY-MM-DD "},
      {"\x06<", "", 3, "DD-Mmm-YY"},
      {"\x06<", "", 4, ""},
  };
  for (const Case& c : cases) {
    session.BaudText = c.baudText;
    ExitInfoRec r = CallerRecord();
    r.Set(ExitInfoRec::kDateFormat, c.dateFormat);
    dir.Write("exitinfo.bbs", FileBytes(r));
    EXPECT_EQ(Show("[" + c.code + "]\r\n"), "[" + c.value + "]\r\n") << c.baudText << int{c.dateFormat};
  }
}

TEST_F(ShowFileTest, RecordIsReadAfreshAtEveryCall) {
  EXPECT_EQ(Show("\x06O\r\n"), "10\r\n");
  ExitInfoRec r = CallerRecord();
  r.Set(ExitInfoRec::kSecurityLevel, 55);
  dir.Write("exitinfo.bbs", FileBytes(r));
  EXPECT_EQ(Show("\x06O\r\n"), "55\r\n");
}

TEST_F(ShowFileTest, DamagedLengthByteStaysInsideItsField) {
  std::string bytes = FileBytes(CallerRecord());
  bytes[ExitInfoRec::kDataPhone.offset] = '\xff';
  dir.Write("exitinfo.bbs", bytes);
  EXPECT_EQ(Show("\x06" "D\r\n").size(), 15u + 2u);
}

TEST_F(ShowFileTest, ColourCodeSetsTheRememberedColour) {
  struct Case {
    std::string code;
    int bg, fg;
    bool blink;
  };
  const Case cases[] = {
      {"1E", 1, 14, false}, {"9F", 1, 15, true}, {"07", 0, 7, false}, {"F0", 7, 0, true},
  };
  for (const Case& c : cases) {
    session.CurBg = 0, session.CurFg = 15, session.CurBlink = false;
    EXPECT_EQ(Show("a\x0b[" + c.code + "b\r\n"), "ab\r\n") << c.code;
    EXPECT_EQ(session.CurBg, c.bg) << c.code;
    EXPECT_EQ(session.CurFg, c.fg) << c.code;
    EXPECT_EQ(session.CurBlink, c.blink) << c.code;
  }
}

TEST_F(ShowFileTest, PromptTextCodes) {
  struct Case {
    std::string line, shown;
  };
  const Case cases[] = {
      {"\x0b]497 X", "***MESSAGE*** from X"},
      {"\x0b]496", "on node"},
      {"\x0b]258!", "Press (RETURN) to continue:!"},
      {"\x0b]123-", "123-"},  // an unknown number shows its digits once
  };
  for (const Case& c : cases) EXPECT_EQ(Show(c.line + "\r\n"), c.shown + "\r\n") << c.line;
}

TEST_F(ShowFileTest, CodesCutByTheEndOfTheLineAreDropped) {
  struct Case {
    std::string line, shown;
  };
  const Case cases[] = {
      {"A\x06", "A"},        {"A\x0b", "A"},        {"A\x0b[", "A"},     {"A\x0b[1", "A"},
      {"A\x0b]", "A"},       {"A\x0b]49", "A"},     {"\x06", ""},        {"\x0b]12", ""},
      {"\x0b[G1x", "x"},     {"\x0b[1gx", "x"},     {"\x0b[e1x", "x"},
  };
  for (const Case& c : cases) {
    session.CurBg = 0, session.CurFg = 15, session.CurBlink = false;
    EXPECT_EQ(Show(c.line + "\r\nnext\r\n"), c.shown + "\r\nnext\r\n") << c.line;
    EXPECT_EQ(session.CurFg, 15) << c.line;
    EXPECT_EQ(session.CurBg, 0) << c.line;
  }
}

TEST_F(ShowFileTest, LinesEndingsAndLengths) {
  struct Case {
    std::string file, shown;
  };
  const Case cases[] = {
      {"a\r\n\r\nb\r\n", "a\r\n\r\nb\r\n"},
      {"a\nb\rc", "a\r\nb\r\nc\r\n"},
      {"a\r\n\x1a" "hidden\r\n", "a\r\n"},
      {std::string(300, 'x') + "\r\ny", std::string(255, 'x') + "\r\ny\r\n"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Show(c.file), c.shown) << c.file.substr(0, 20);
}

TEST_F(ShowFileTest, AFileOfMegabytesStreamsThroughWhole) {
  std::string file;
  const std::string line = std::string(70, 'm') + "\r\n";
  while (file.size() < (4u << 20)) file += line;
  const std::string shown = Show(file);
  EXPECT_EQ(shown.size(), file.size());
  EXPECT_EQ(shown.substr(shown.size() - line.size()), line);
}

TEST_F(ShowFileTest, AnsiOrPlainFileByTheCallersGraphics) {
  dir.Write("UINFO.ANS", "ansi\r\n");
  dir.Write("uinfo.asc", "plain\r\n");
  struct Case {
    std::uint8_t ansi;
    std::string shown;
  };
  for (const Case& c : {Case{1, "ansi\r\n"}, Case{0, "plain\r\n"}}) {
    session.AnsiGraphics = c.ansi;
    console.text.clear();
    ShowFile(0, 0, 0, "UINFO", dir.Path());
    EXPECT_EQ(console.text, c.shown) << int{c.ansi};
  }
}

TEST_F(ShowFileTest, NameWithADotIsUsedAsGivenWhateverItsCase) {
  dir.Write("telsysop.txt", "sysop\r\n");
  session.AnsiGraphics = 1;
  ShowFile(0, 0, 0, "telsysop.txt", dir.Path());
  EXPECT_EQ(console.text, "sysop\r\n");
}

TEST_F(ShowFileTest, MissingFileIsReportedWithItsUpperCasePath) {
  ShowFile(0, 0, 0, "nothere", dir.Path());
  EXPECT_EQ(console.text, "ShowFile Error: missing file: " + UpperStr(dir.Path()) + "NOTHERE.ASC\r\n");
}

TEST_F(ShowFileTest, MissingDropFileEndsTheProgramWithCodeFive) {
  std::remove(dir.File("exitinfo.bbs").c_str());
  dir.Write("SHOWN.TXT", "text\r\n");
  try {
    ShowFile(0, 0, 0, "shown.txt", dir.Path());
    FAIL() << "no end";
  } catch (const platform::ProgramEnd& end) {
    EXPECT_EQ(end.code, 5);
  }
  EXPECT_EQ(console.text, "");
}

TEST_F(ShowFileTest, ShortDropFileIsARunTimeError) {
  dir.Write("exitinfo.bbs", std::string(100, '\0'));
  dir.Write("SHOWN.TXT", "text\r\n");
  try {
    ShowFile(0, 0, 0, "shown.txt", dir.Path());
    FAIL() << "no error";
  } catch (const platform::RunTimeError& e) {
    EXPECT_EQ(e.Code(), 100);
  }
}

}  // namespace
}  // namespace doorkit
