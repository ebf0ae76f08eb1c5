#include "doorkit/show_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "doorkit/devices.h"
#include "doorkit/input.h"
#include "doorkit/output.h"
#include "doorkit/session.h"
#include "doorkit/strings.h"
#include "doorkit/time_keeping.h"
#include "exitconv/exit_info_rec.h"
#include "platform/clock.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "platform/run_error.h"
#include "platform/text_screen.h"
#include "support/terminal_fixture.h"

namespace doorkit {
namespace {

using exitconv::ExitInfoRec;

// A line that hands everything to a fake port; the lines below change how it takes the bytes.
class LineOverFake : public platform::SerialPort {
 public:
  explicit LineOverFake(platform::FakePort& line) : line_(line) {}
  std::uint16_t Initialise(platform::FossilInit service, std::uint8_t port) override {
    return line_.Initialise(service, port);
  }
  bool Transmit(std::span<const std::uint8_t> bytes) override { return line_.Transmit(bytes); }
  platform::LineStatus Status() override { return line_.Status(); }
  std::uint8_t Receive() override { return line_.Receive(); }
  void SetDtr(bool on) override { line_.SetDtr(on); }
  void PurgeInput() override { line_.PurgeInput(); }
  void PurgeOutput() override { line_.PurgeOutput(); }
  void EnableCtsRts() override { line_.EnableCtsRts(); }

 protected:
  platform::FakePort& line_;
};

// A line that takes its time: every kilobyte sent moves the test's clock on, as a real line's
// speed would, so the periodic check falls due in the middle of a long file.
class PacedLine final : public LineOverFake {
 public:
  PacedLine(platform::FakePort& line, platform::FakeClock& clock, int msPerKb)
      : LineOverFake(line), clock_(clock), msPerKb_(msPerKb) {}
  bool Transmit(std::span<const std::uint8_t> bytes) override {
    const auto before = static_cast<std::int64_t>(line_.Sent().size());
    const std::int64_t startMs = clock_.SteadyMs();
    const bool sent = line_.Transmit(bytes);
    clock_.Advance(static_cast<std::int64_t>(bytes.size()) * msPerKb_ / 1024);
    // The event fell inside this write: the bytes the line had carried by then.
    if (bytesBeforeMs_ < 0 && clock_.SteadyMs() >= eventMs_)
      bytesBeforeMs_ = before + std::max<std::int64_t>(0, eventMs_ - startMs) * 1024 / msPerKb_;
    return sent;
  }

  // Notes how many bytes had gone out when the clock reached eventMs.
  void WatchFor(std::int64_t eventMs) { eventMs_ = eventMs; }
  std::int64_t BytesBeforeEvent() const { return bytesBeforeMs_; }

 private:
  platform::FakeClock& clock_;
  int msPerKb_;
  std::int64_t eventMs_ = 0;
  std::int64_t bytesBeforeMs_ = -1;
};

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

// A real serial port's driver: what was sent stays queued and leaves at the line's speed on the
// test's clock, and the driver tells how much is left; the most it ever held is noted.
class QueueingLine final : public LineOverFake {
 public:
  QueueingLine(platform::FakePort& line, const platform::Clock& clock, std::int64_t bytesPerSecond)
      : LineOverFake(line), clock_(clock), bytesPerSecond_(bytesPerSecond) {}
  bool Transmit(std::span<const std::uint8_t> bytes) override {
    queued_ = Left() + static_cast<std::int64_t>(bytes.size());
    sinceMs_ = clock_.SteadyMs();
    most_ = std::max(most_, queued_);
    return line_.Transmit(bytes);
  }
  std::size_t OutputWaiting() override { return static_cast<std::size_t>(Left()); }
  std::int64_t MostQueued() const { return most_; }

 private:
  std::int64_t Left() const { return std::max<std::int64_t>(0, queued_ - (clock_.SteadyMs() - sinceMs_) * bytesPerSecond_ / 1000); }
  const platform::Clock& clock_;
  std::int64_t bytesPerSecond_;
  std::int64_t queued_ = 0;
  std::int64_t sinceMs_ = 0;
  std::int64_t most_ = 0;
};

// Local keys that come at a time on the test's clock, as the sysop presses them.
class TimedKeyboard final : public platform::Keyboard {
 public:
  explicit TimedKeyboard(const platform::Clock& clock) : clock_(clock) {}
  void TypeAt(std::int64_t steadyMs, std::string bytes) { pending_.push_back({steadyMs, std::move(bytes)}); }
  bool KeyWaiting() override {
    TakeDue();
    return !keys_.empty();
  }
  std::uint8_t ReadKey() override {
    TakeDue();
    const auto key = static_cast<std::uint8_t>(keys_.front());
    keys_.erase(0, 1);
    return key;
  }

 private:
  void TakeDue() {
    while (!pending_.empty() && pending_.front().first <= clock_.SteadyMs()) {
      keys_ += pending_.front().second;
      pending_.erase(pending_.begin());
    }
  }
  const platform::Clock& clock_;
  std::vector<std::pair<std::int64_t, std::string>> pending_;
  std::string keys_;
};

// A remote caller with ANSI graphics; what reaches the line and the local screen is recorded.
class ShowFileTest : public testsupport::TerminalTest {
 protected:
  ShowFileTest() {
    GoRemote();
    DoorTick();  // the first tick counts a minute; later ones in the same minute do not
    session.DropDir = dir.Path();
    session.CallerName = "JOHN DOE";
    session.CallerFirstName = "JOHN";
    session.CallerLocation = "SPRINGFIELD";
    session.BaudText = "2400 BAUD";
    session.TimeLeft = 44;
    session.FlagTexts = {"X-------", "-X------", "--X-----", "---X----"};
    dir.Write("exitinfo.bbs", FileBytes(CallerRecord()));
  }

  // Shows a file holding the given text and returns what reached the caller; the local byte
  // stream is left in console.text.
  std::string Show(std::string_view text, Fg textColor = Fg::kBlack, int pauseMode = 0, Fg promptColor = Fg::kBlack) {
    dir.Write("SHOWN.TXT", text);
    console.text.clear();
    port.ClearSent();
    ShowFile(textColor, pauseMode, promptColor, "shown.txt", dir.Path());
    return port.Sent();
  }

  // Lines "line 1" .. "line n", each with CR LF.
  static std::string NumberedLines(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\r\n";
    return text;
  }

  static int Count(std::string_view text, std::string_view what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

TEST_F(ShowFileTest, ControlCharactersOfALine) {
  struct Case {
    std::string line;
    std::uint8_t ansi;
    std::string sent;   // to the caller
    std::string local;  // to the local screen
  };
  const Case cases[] = {
      {"plain", 1, "plain\r\n", "plain\r\n"},
      {"A\x02" "B\x03" "C", 1, "ABC\r\n", "ABC\r\n"},
      {"\x04paging\x05", 1, "paging\r\n", "paging\r\n"},
      // The bell is not filtered from the local copy here.
      {"bell\x07", 1, "bell\x07\r\n", "bell\x07\r\n"},
      {"\x1b[1;31mred", 1, "\x1b[1;31mred\r\n", "\x1b[1;31mred\r\n"},
      {"x\x1b[2", 1, "x\x1b[2\r\n", "x\x1b[2\r\n"},
      {"\x1b", 1, "\x1b\r\n", "\x1b\r\n"},
      // ESC [2J runs the kit's clear: the sequence for ANSI callers, a form feed for the others.
      {"\x1b[2Jclear", 1, "\x1b[2Jclear\r\n", "\x1b[2Jclear\r\n"},
      {"\x1b[2jlower", 1, "\x1b[2Jlower\r\n", "\x1b[2Jlower\r\n"},
      {"\x1b[2Jclear", 0, "\fclear\r\n", "clear\r\n"},
      {"\x0c" "ff", 1, "\x1b[2Jff\r\n", "\x1b[2Jff\r\n"},
      {"\x0c" "ff", 0, "\fff\r\n", "ff\r\n"},
  };
  for (const Case& c : cases) {
    session.AnsiGraphics = c.ansi;
    EXPECT_EQ(Show(c.line + "\r\n"), c.sent) << c.line;
    EXPECT_EQ(console.text, c.local) << c.line;
  }
}

TEST_F(ShowFileTest, ClearingLeavesTheTextAtTheTopOfTheLocalScreen) {
  Show("old\r\n\x0cnew\r\n");
  EXPECT_EQ(ScreenRow(1), "new");
  EXPECT_EQ(ScreenRow(2), "");
}

TEST_F(ShowFileTest, SnoopOffKeepsTheTextFromTheLocalScreen) {
  session.Snoop = false;
  EXPECT_EQ(Show("secret\r\n\r\n"), "secret\r\n\r\n");
  EXPECT_EQ(console.text, "");
}

TEST_F(ShowFileTest, LocalSessionShowsTheTextOnlyLocally) {
  session.LocalMode = true;
  EXPECT_EQ(Show("here\r\n"), "");
  EXPECT_EQ(console.text, "here\r\n");
}

TEST_F(ShowFileTest, WaitForEnterCodeTakesKeysUntilCr) {
  port.Type("ab\r");
  EXPECT_EQ(Show("one\x01two\r\n"), "onetwo\r\n");
  EXPECT_FALSE(port.Status().dataReady);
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
  session.AnsiGraphics = 0;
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
    Bg bg;
    Fg fg;
    bool blink;
    std::string sequence;
    std::uint8_t attr;  // of the text after it on the local screen
  };
  const Case cases[] = {
      {"1E", Bg::kBlue, Fg::kYellow, false, "\x1b[0;1;33;44m", 0x1E},
      {"9F", Bg::kBlue, Fg::kWhite, true, "\x1b[1;5;37;44m", 0x9F},
      {"07", Bg::kBlack, Fg::kLightGrey, false, "\x1b[0;0;37;40m", 0x07},
      {"F0", Bg::kLightGrey, Fg::kBlack, true, "\x1b[0;5;30;47m", 0xF0},
  };
  for (const Case& c : cases) {
    session.CurBg = Bg::kBlack, session.CurFg = Fg::kWhite, session.CurBlink = false;
    EXPECT_EQ(Show("a\x0b[" + c.code + "b\r\n"), "a" + c.sequence + "b\r\n") << c.code;
    EXPECT_EQ(session.CurBg, c.bg) << c.code;
    EXPECT_EQ(session.CurFg, c.fg) << c.code;
    EXPECT_EQ(session.CurBlink, c.blink) << c.code;
    const int row = console.Screen().CursorRow() - 1;
    EXPECT_EQ(console.Screen().At(row, 2).ch, 'b') << c.code;
    EXPECT_EQ(console.Screen().At(row, 2).attr, c.attr) << c.code;
  }
}

TEST_F(ShowFileTest, ColourCodeSendsNothingToACallerWithoutAnsi) {
  session.AnsiGraphics = 0;
  EXPECT_EQ(Show("a\x0b[1Eb\r\n"), "ab\r\n");
  EXPECT_EQ(session.CurFg, Fg::kYellow);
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
    session.CurBg = Bg::kBlack, session.CurFg = Fg::kWhite, session.CurBlink = false;
    EXPECT_EQ(Show(c.line + "\r\nnext\r\n"), c.shown + "\r\nnext\r\n") << c.line;
    EXPECT_EQ(console.text, c.shown + "\r\nnext\r\n") << c.line;
    EXPECT_EQ(session.CurFg, Fg::kWhite) << c.line;
    EXPECT_EQ(session.CurBg, Bg::kBlack) << c.line;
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

TEST_F(ShowFileTest, HangUpOrTimeLimitEndsALongFileAtTheNextCheck) {
  struct Case {
    const char* what;
    const char* baud;  // the caller's speed as the board reported it
    int msPerKb;       // the line's speed on the test's clock
    bool dropCarrier;  // 1 s into the file; else the time limit ends at the next minute
    int exitCode;
    std::size_t maxBytesAfterEvent;  // one check interval of the line and the blocks going out
  };
  const Case cases[] = {
      {"carrier lost, fast caller", "115200 BAUD", 1, true, 1, 50 * 1024 + 2 * 32 * 1024},
      {"time limit, fast caller", "LOCAL", 20, false, 2, 50 * 1024 / 20 + 2 * 32 * 1024},
      // 2400 bps carries 240 bytes a second: the display comes to its check about once a second,
      // not once a 32 KiB block (over two minutes of the line).
      {"time limit, 2400 bps caller", "2400 BAUD", 4267, false, 2, 2 * 1024},
  };
  std::string file;
  const std::string line = "\x1b[1;33m" + std::string(70, 'm') + "\r\n";
  while (file.size() < (4u << 20)) file += line;
  dir.Write("LONG.ANS", file);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PacedLine paced(port, clock, c.msPerKb);
    KitDevices().port = &paced;
    port.ClearSent();
    port.SetCarrier(true);
    session.BaudText = c.baud;
    session.TimeLeft = c.dropCarrier ? 60 : 1;
    session.LocalMode = false;
    const platform::DateTime now = clock.Now();
    const std::int64_t toNextMinute = (60 - now.second) * 1000 - now.millisecond;
    const std::int64_t eventMs = clock.SteadyMs() + (c.dropCarrier ? 1'000 : toNextMinute);
    if (c.dropCarrier) port.DropCarrierAt(eventMs);
    paced.WatchFor(eventMs);
    EXPECT_EQ(ExitCodeOf([&] { ShowFile(Fg::kBlack, 0, Fg::kBlack, "long", dir.Path()); }), c.exitCode);
    // The display ended well inside the file, soon after the event, and what the caller got is
    // the file's start unchanged.
    const std::string& sent = port.Sent();
    ASSERT_GE(paced.BytesBeforeEvent(), 0);
    EXPECT_LT(sent.size() - static_cast<std::size_t>(paced.BytesBeforeEvent()), c.maxBytesAfterEvent);
    EXPECT_LT(sent.size(), file.size() - (1u << 20));
    EXPECT_EQ(sent, file.substr(0, sent.size()));
    KitDevices().port = &port;
  }
}

// The sysop's terminal is brought up to the model once per periodic check, not once a line, and
// shows the display's end when it is over.
TEST_F(ShowFileTest, LocalScreenIsPresentedOncePerCheckAndAtTheEnd) {
  session.StatusLineOn = true;
  session.BaudText = "115200 BAUD";
  std::string file;
  for (int i = 0; file.size() < 400'000; ++i) file += "\x1b[1;3" + std::to_string(i % 8) + "mline " + std::to_string(i) + "\r\n";
  dir.Write("LONG.ANS", file);
  PacedLine paced(port, clock, 10);  // 4 s on the test's clock
  KitDevices().port = &paced;
  console.presented = 0;
  const std::int64_t start = clock.SteadyMs();
  ShowFile(Fg::kBlack, 0, Fg::kBlack, "long", dir.Path());
  const std::int64_t checks = (clock.SteadyMs() - start) / 50;
  KitDevices().port = &port;
  EXPECT_GE(checks, 60);
  EXPECT_LE(console.presented, checks + 3);
  EXPECT_GE(console.presented, 10) << "the display was not presented while it ran";
  EXPECT_EQ(console.presentedGeneration, console.Screen().Generation()) << "the end of the display was not presented";
}

// Sysop keys pressed while a long file goes out act at the display's next check: the hang-up
// and the time keys at once, the chat once the display has stopped; F1..F10 choose the status
// line; every other key, and every sysop key while the table is off, waits for the next key read.
TEST_F(ShowFileTest, SysopKeysDuringADisplayActAtTheNextCheck) {
  struct Case {
    const char* what;
    std::string keys;
    bool tableOn;
    bool displayEnds;      // the display stops before the end of the file
    std::string routines;  // the routines that ran, in order
    std::string keptForKeyRead;
  };
  const std::string altH = ExtendedKeyCode(platform::scan::kAltH);
  const std::string altC = ExtendedKeyCode(platform::scan::kAltC);
  const std::string up = ExtendedKeyCode(platform::scan::kUp);
  const std::string altD = ExtendedKeyCode(platform::scan::kAltD);
  const std::string f3 = ExtendedKeyCode(platform::scan::kF3);
  const Case cases[] = {
      {"hang-up key", altH, true, true, "H", ""},
      {"time key", up, true, false, "U", ""},
      {"chat key", altC, true, true, "C", ""},
      {"ordinary keys and echo key wait", "x" + altD + "y", true, false, "", "x" + altD + "y"},
      {"a key between others", "x" + up + "y", true, false, "U", "xy"},
      {"status key", f3, true, false, "", ""},
      {"table off", altH, false, false, "", altH},
  };
  std::string file;
  for (int i = 0; file.size() < 2'000'000; ++i) file += "\x1b[1;3" + std::to_string(i % 8) + "mline " + std::to_string(i) + "\r\n";
  dir.Write("LONG.ANS", file);
  session.BaudText = "115200 BAUD";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string ran;
    std::int64_t actedMs = -1;
    std::size_t sentWhenActed = 0;
    auto routine = [&](char name) {
      return [&, name] {
        ran += name;
        if (actedMs < 0) actedMs = clock.SteadyMs(), sentWhenActed = port.Sent().size();
        if (name == 'H') platform::Halt(10);
      };
    };
    session.SysopKeys[0] = {altH, routine('H'), DuringDisplay::kActs};
    session.SysopKeys[1] = {up, routine('U'), DuringDisplay::kActs};
    session.SysopKeys[2] = {altC, routine('C'), DuringDisplay::kEndsDisplay};
    session.SysopKeysOn = c.tableOn;
    session.HeldLocalKeys.clear();
    session.StatusMode = 1;
    session.StatusLineOn = true;
    PacedLine paced(port, clock, 1);
    KitDevices().port = &paced;
    TimedKeyboard keys(clock);
    KitDevices().keyboard = &keys;
    port.ClearSent();
    const std::int64_t pressedMs = clock.SteadyMs() + 500;
    keys.TypeAt(pressedMs, c.keys);
    ExitCodeOf([&] { ShowFile(Fg::kBlack, 0, Fg::kBlack, "long", dir.Path()); });
    KitDevices().port = &port;
    KitDevices().keyboard = &keyboard;
    EXPECT_EQ(ran, c.routines);
    EXPECT_EQ(port.Sent().size() < file.size(), c.displayEnds);
    if (!c.routines.empty()) {
      // Within one check (50 ms) and the block that was going out then.
      EXPECT_LE(actedMs - pressedMs, 50 + 2 * 12);
      EXPECT_EQ(port.Sent(), file.substr(0, port.Sent().size())) << "the display was cut inside a line";
      if (c.displayEnds) {
        EXPECT_EQ(sentWhenActed, port.Sent().size()) << "the display went on after the key";
      }
    }
    EXPECT_EQ(session.HeldLocalKeys, c.keptForKeyRead);
    EXPECT_EQ(session.StatusMode, c.keys == f3 ? 3 : 1);
  }
  session.HeldLocalKeys = "x";
  EXPECT_EQ(GetKey(), 'x') << "a key kept during the display comes first to the next key read";
}

// On a line whose driver says what it still holds, a display keeps no more than about a second
// and a half of the line queued, so a key or a hang-up never waits behind more.
TEST_F(ShowFileTest, ASlowSerialLineIsKeptNearlyEmpty) {
  std::string file;
  while (file.size() < 20'000) file += std::string(70, 'q') + "\r\n";
  session.BaudText = "2400 BAUD";
  QueueingLine queueing(port, clock, 240);
  KitDevices().port = &queueing;
  EXPECT_EQ(Show(file), file);
  KitDevices().port = &port;
  EXPECT_LE(queueing.MostQueued(), 240 + 240 / 2 + 80);  // a block, half a second, one line
  EXPECT_GE(clock.SteadyMs(), 20'000 * 1000 / 240 - 2000) << "the display did not wait for the line";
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
    port.ClearSent();
    ShowFile(Fg::kBlack, 0, Fg::kBlack, "UINFO", dir.Path());
    EXPECT_EQ(port.Sent(), c.shown) << int{c.ansi};
  }
}

TEST_F(ShowFileTest, NameWithADotIsUsedAsGivenWhateverItsCase) {
  dir.Write("telsysop.txt", "sysop\r\n");
  port.ClearSent();
  ShowFile(Fg::kBlack, 0, Fg::kBlack, "telsysop.txt", dir.Path());
  EXPECT_EQ(port.Sent(), "sysop\r\n");
}

// The caller learns the name the door asked for, never where the server keeps it; the sysop sees
// the path as it was tried, in its own case, and gets it back for the log.
TEST_F(ShowFileTest, MissingFileIsNamedToTheCallerAndItsPathShownLocally) {
  port.ClearSent();
  const std::optional<std::string> tried = ShowFile(Fg::kBlack, 0, Fg::kBlack, "NotHere", dir.Path());
  const std::string path = dir.Path() + "NotHere.ASC";
  EXPECT_EQ(tried, path);
  EXPECT_EQ(port.Sent(), "\x1b[0;0;34;40mShowFile Error: missing file: \x1b[0;0;35;40mNotHere.ASC\r\n");
  const platform::TextScreen& screen = console.Screen();
  EXPECT_EQ(screen.At(1, 1).attr, 0x01);
  std::string shown;
  for (int col = 31; col <= platform::TextScreen::kCols; ++col) shown += static_cast<char>(screen.At(1, col).ch);
  EXPECT_EQ(shown.substr(0, std::min(shown.size(), path.size())), path.substr(0, shown.size()));
  EXPECT_EQ(screen.At(1, 31).attr, 0x05);
}

TEST_F(ShowFileTest, AFileThatIsShownReturnsNoMissingPath) {
  dir.Write("here.txt", "text\r\n");
  EXPECT_EQ(ShowFile(Fg::kBlack, 0, Fg::kBlack, "HERE.TXT", dir.Path()), std::nullopt);
}

TEST_F(ShowFileTest, MissingDropFileEndsTheProgramWithCodeFive) {
  std::remove(dir.File("exitinfo.bbs").c_str());
  dir.Write("SHOWN.TXT", "text\r\n");
  port.ClearSent();
  EXPECT_EQ(ExitCodeOf([&] { ShowFile(Fg::kBlack, 0, Fg::kBlack, "shown.txt", dir.Path()); }), 5);
  EXPECT_EQ(port.Sent(), "");
}

TEST_F(ShowFileTest, ShortDropFileIsARunTimeError) {
  dir.Write("exitinfo.bbs", std::string(100, '\0'));
  dir.Write("SHOWN.TXT", "text\r\n");
  try {
    ShowFile(Fg::kBlack, 0, Fg::kBlack, "shown.txt", dir.Path());
    FAIL() << "no error";
  } catch (const platform::RunTimeError& e) {
    EXPECT_EQ(e.Code(), 100);
  }
}

TEST_F(ShowFileTest, TextColourIsSetAtTheStartAndAnAnsiFileGetsNone) {
  EXPECT_EQ(Show("x\r\n", Fg::kYellow), "\x1b[0;1;33;40mx\r\n");
  dir.Write("ART.ANS", "y\r\n");
  port.ClearSent();
  ShowFile(Fg::kYellow, 2, Fg::kLightRed, "art", dir.Path());
  EXPECT_EQ(port.Sent(), "y\r\n");
}

TEST_F(ShowFileTest, MorePromptAfterEveryPageUntilTheCallerSaysNo) {
  port.Type("\rx?n");  // Enter goes on; other keys wait for Y or N
  const std::string sent = Show(NumberedLines(60), Fg::kBlack, 2, Fg::kYellow);
  const std::string yellow = "\x1b[0;1;33;40m";
  std::string erase;
  for (int i = 0; i < 12; ++i) erase += "\b \b";
  // The prompt's colour is set once (it becomes the remembered colour, so the prompt's writer sends
  // none of its own); the 12 characters of the prompt are erased.
  const std::string expected = NumberedLines(24) + yellow + "More? (Y,n) " + erase +
                               NumberedLines(48).substr(NumberedLines(24).size()) + yellow + "More? (Y,n) " + erase;
  EXPECT_EQ(sent, expected);
  EXPECT_EQ(Count(sent, "line 49"), 0);
}

TEST_F(ShowFileTest, PauseLineWaitsForAnyKeyAndRestoresTheTextColour) {
  port.Type("q");
  const std::string sent = Show(NumberedLines(26), Fg::kLightGrey, 1, Fg::kLightRed);
  EXPECT_EQ(Count(sent, "---PAUSED---"), 1);
  EXPECT_NE(sent.find(NumberedLines(24) + "\x1b[0;1;31;40m"), std::string::npos);
  // After the prompt: the prompt erased, the text colour set again, and the rest of the file.
  EXPECT_NE(sent.find("\b \b\x1b[0;0;37;40mline 25\r\nline 26\r\n"), std::string::npos);
  EXPECT_FALSE(port.Status().dataReady);
}

TEST_F(ShowFileTest, PagingNeedsAPromptColourAndThePagingSwitch) {
  struct Case {
    std::string head;  // put in front of the first line
    int pauseMode;
    Fg promptColor;
    int pageLength;
    int prompts;
  };
  const Case cases[] = {
      {"", 2, Fg::kBlack, 24, 0},       // no prompt colour: never
      {"\x05", 2, Fg::kYellow, 24, 0},  // paging switched off
      {"\x05\x04", 2, Fg::kYellow, 24, 1},
      {"", 2, Fg::kYellow, 10, 2},      // the caller's page length
      {"", 0, Fg::kYellow, 24, 0},
      {"", 3, Fg::kYellow, 24, 0},      // out of range: none
  };
  for (const Case& c : cases) {
    session.PageLength = static_cast<std::uint8_t>(c.pageLength);
    port.Type("yyy");
    const std::string sent = Show(c.head + NumberedLines(25), Fg::kBlack, c.pauseMode, c.promptColor);
    EXPECT_EQ(Count(sent, "More? (Y,n) "), c.prompts)
        << c.pauseMode << "/" << platform::ColorNumber(c.promptColor) << "/" << c.pageLength;
    while (port.Status().dataReady) port.Receive();
  }
}

TEST_F(ShowFileTest, EmptyLinesCountButNeverPause) {
  session.PageLength = 2;
  port.Type("y");
  // Line 2 is empty, so the first check that finds the page full comes after line 3.
  const std::string sent = Show("a\r\n\r\nb\r\nc\r\n", Fg::kBlack, 2, Fg::kYellow);
  const std::string yellow = "\x1b[0;1;33;40m";
  EXPECT_EQ(sent.substr(0, 8 + yellow.size() + 5), "a\r\n\r\nb\r\n" + yellow + "More?");
  EXPECT_EQ(Count(sent, "More?"), 1);
}

// Sends taken a little at a time between pieces of the local copy change neither side: the
// caller gets the file's bytes, and the local screen and byte stream are those of a line that
// takes everything in one send.
TEST_F(ShowFileTest, StatusLineSurvivesAFileThatRunsOffTheScreen) {
  session.StatusLineOn = true;
  session.StatusMode = 2;
  session.StatusTop[1] = "BBS Name:   Test";
  Show(NumberedLines(40));
  EXPECT_EQ(ScreenRow(24), " BBS Name:   Test");
  EXPECT_EQ(console.Screen().At(25, 1).attr, 0x70);
  EXPECT_EQ(ScreenRow(22), "line 40");
  EXPECT_EQ(console.Screen().CursorRow(), 23);
}

// The installed sample screens show the caller's values through the codes and leave no code on
// the line. UINFO.ANS waits for Enter at its end, since the door shows nothing after it; the
// door's own prompt follows precall.txt and explain.txt, so they do not wait.
TEST_F(ShowFileTest, SampleScreensOfTheDoorDirectory) {
  struct Case {
    const char* name;
    bool waitsForEnter;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"UINFO.ANS", true, {"John Doe", "Zorro", "Springfield", "555-765-4321", "555-123-4567", "\x1b[1;36m10"}},
      {"precall.txt", false, {"on you, \x1b[0;1;33;40mJohn", "ATA", "you have \x1b[0;1;36;40m44"}},
      {"explain.txt", false, {"\x1b[2J", "RING", "ATA"}},
  };
  session.AnsiGraphics = 1;
  for (const Case& c : cases) {
    std::ifstream in(std::string(SOURCE_ROOT) + "/docs/sample-door/" + c.name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    ASSERT_FALSE(text.empty()) << c.name;
    EXPECT_EQ(text.find('\x01') != std::string::npos, c.waitsForEnter) << c.name;
    if (c.waitsForEnter) {
      EXPECT_TRUE(text.ends_with("\x01\r\n")) << c.name;
    }
    if (c.waitsForEnter) port.Type("\r");
    const std::string sent = Show(text);
    for (const std::string& value : c.shown) EXPECT_NE(sent.find(value), std::string::npos) << c.name << ": " << value;
    for (char code : {'\x01', '\x06', '\x0b', '\x0c'}) EXPECT_EQ(sent.find(code), std::string::npos) << c.name;
    EXPECT_FALSE(port.Status().dataReady) << c.name;
  }
}

}  // namespace
}  // namespace doorkit
