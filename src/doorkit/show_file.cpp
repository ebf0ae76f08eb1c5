#include "doorkit/show_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <utility>

#include "doorkit/devices.h"
#include "doorkit/exit_codes.h"
#include "doorkit/fossil.h"
#include "doorkit/input.h"
#include "doorkit/lines_as_they_stand.h"
#include "doorkit/macro_values.h"
#include "doorkit/output.h"
#include "doorkit/session.h"
#include "doorkit/status_line.h"
#include "doorkit/strings.h"
#include "doorkit/time_keeping.h"
#include "exitconv/exit_info_rec.h"
#include "platform/byte_scan.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/key_codes.h"
#include "platform/local_console.h"
#include "platform/run_error.h"

namespace doorkit {
namespace {

constexpr std::size_t kMaxLine = 255;
constexpr std::int64_t kCheckIntervalMs = 50;
constexpr Fg kNoColor = Fg::kBlack;  // a text or prompt colour of none

namespace ctl {
constexpr char kWaitForCr = platform::ascii::kCtrlA;
constexpr char kDropB = platform::ascii::kCtrlB;
constexpr char kDropC = platform::ascii::kCtrlC;
constexpr char kPagingOn = platform::ascii::kCtrlD;
constexpr char kPagingOff = platform::ascii::kCtrlE;
constexpr char kUserValue = platform::ascii::kCtrlF;
constexpr char kSystemValue = platform::ascii::kCtrlK;
constexpr char kClear = platform::ascii::kFormFeed;
constexpr char kWait = platform::ascii::kCtrlW;
using platform::ascii::kEsc;
}  // namespace ctl

// The characters that do something of their own in a line.
constexpr std::array<bool, 256> kCodes = [] {
  std::array<bool, 256> codes{};
  for (const char code : {ctl::kWaitForCr, ctl::kDropB, ctl::kDropC, ctl::kPagingOn, ctl::kPagingOff,
                          ctl::kUserValue, ctl::kSystemValue, ctl::kClear, ctl::kWait, ctl::kEsc})
    codes[static_cast<std::uint8_t>(code)] = true;
  return codes;
}();

enum class PauseMode { kNone = 0, kPauseLine = 1, kMorePrompt = 2 };

// The caller's record as EXITINFO.BBS holds it right now: the account operations may have changed
// it since the start. A missing file ends the program with exit code 5.
exitconv::ExitInfoRec ReadExitInfoNow() {
  const std::string path = Session().DropDir + "exitinfo.bbs";
  if (!FileExists(path)) platform::Halt(exit_code::kExitInfoMissing);
  platform::DosFile file = platform::DosFile::Open(path, platform::OpenMode::kRead);
  platform::Bytes raw(exitconv::ExitInfoRec::kSize);
  file.ReadExact(0, raw);
  file.Close();
  return exitconv::ExitInfoRec::FromBytes(raw);
}

// "[2J" after an ESC, the J in either case.
bool IsClearSequence(std::string_view after) {
  return after.size() == 3 && after[0] == '[' && after[1] == '2' && UpCase(after[2]) == 'J';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// What a display sends, gathered into blocks: the same bytes go to the caller and, while the sysop
// watches, to the local screen, whose model takes them as they are and draws them at the next
// check. A block goes out when it is full and before anything that writes or waits on its own,
// so both sides keep the order of the file.
class ShowOutput {
 public:
  // A block holds about what the caller's line carries in a second (the speed the board reported,
  // at ten bits a byte), so that a slow caller's display still comes to the periodic check, with
  // its time limit, carrier watch and sysop keys, about once a second; a fast or local caller, or
  // a speed the board did not give, gets the whole block.
  explicit ShowOutput(std::string_view baudText) : blockBytes_(kBlockBytes) {
    const std::string speed = TrimLeft(baudText);
    unsigned long bitsPerSecond = 0;
    std::from_chars(speed.data(), speed.data() + speed.size(), bitsPerSecond);
    lineBytesPerSecond_ = bitsPerSecond / 10;
    if (bitsPerSecond != 0) blockBytes_ = std::clamp<std::size_t>(lineBytesPerSecond_, kMinBlockBytes, kBlockBytes);
    block_.reserve(blockBytes_ + kMaxLine * 4);
  }
  ShowOutput(const ShowOutput&) = delete;
  ShowOutput& operator=(const ShowOutput&) = delete;

  void Add(std::string_view bytes) { Gather(bytes, platform::TextForm::kUnchecked); }
  // Colour lines, which the local screen's model then takes without checking them again.
  void AddColourLines(std::string_view bytes) { Gather(bytes, platform::TextForm::kColourLines); }

  void Flush() {
    flushed_ = true;
    if (block_.empty()) return;
    Send(block_, blockForm_);
    block_.clear();
  }

  // What the block takes before it goes out.
  std::size_t Room() const { return blockBytes_ - block_.size(); }
  // Whether Flush ran since the last call, even with nothing to send.
  bool TakeFlushed() { return std::exchange(flushed_, false); }

 private:
  void Gather(std::string_view bytes, platform::TextForm form) {
    // A block's worth that comes whole goes out as it is, without a copy.
    if (block_.empty() && bytes.size() >= blockBytes_) {
      Send(bytes, form);
      return;
    }
    // A block is of colour lines when all that it gathered is.
    blockForm_ = block_.empty() || form == blockForm_ ? form : platform::TextForm::kUnchecked;
    block_.append(bytes);
    if (block_.size() >= blockBytes_) Flush();
  }

  void Send(std::string_view bytes, platform::TextForm form) {
    flushed_ = true;
    ComSendText(bytes);
    if (Session().Snoop) ShowLocally(bytes, form);
    // A real serial port's driver takes far more than a second of a slow line: the display waits
    // there until about half a second is left, so that with the next block at most about a
    // second and a half is ever queued ahead of a key or a hang-up.
    WaitForLineToCatchUp(lineBytesPerSecond_ / 2, lineBytesPerSecond_);
  }

  static void ShowLocally(std::string_view bytes, platform::TextForm form) {
    const int lastRow = Session().StatusLineOn ? kLastTextRow : 0;
    if (form == platform::TextForm::kColourLines) {
      KitConsole().WriteColourLines(bytes, lastRow);
    } else if (lastRow != 0) {
      KitConsole().WriteAbove(bytes, lastRow);
    } else {
      KitConsole().Write(bytes);
    }
  }

  static constexpr std::size_t kBlockBytes = 32 * 1024;
  static constexpr std::size_t kMinBlockBytes = 256;
  std::size_t blockBytes_;
  std::size_t lineBytesPerSecond_;  // 0 when the board gave no speed
  std::string block_;
  platform::TextForm blockForm_ = platform::TextForm::kUnchecked;
  bool flushed_ = true;  // so that the first line looks at the clock
};

// One display of a text file: the arguments after clamping, the fresh record copy, the line
// counter and the paging switch.
class FileShow {
 public:
  FileShow(Fg textColor, int pauseMode, Fg promptColor)
      : textColor_(textColor),
        pauseMode_(static_cast<PauseMode>(Clamp(pauseMode, 2))),
        promptColor_(promptColor),
        exitInfo_(ReadExitInfoNow()),
        out_(Session().BaudText) {}

  // An ANSI file is shown as drawn: no colour of ours and no pausing.
  void ChooseAnsi() { textColor_ = kNoColor, pauseMode_ = PauseMode::kNone, promptColor_ = kNoColor; }
  Fg TextColor() const { return textColor_; }

  // Shows one line; false when the caller answered the more prompt with N.
  bool ShowLine(std::string_view line) {
    ++lineCount_;
    if (line.empty()) {
      out_.Add("\r\n");
      return true;
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (ActsAt(line, i)) {
        AddCodeAt(line, i);
      } else {
        AddPlainRun(line, i);
      }
    }
    out_.Add("\r\n");
    return PauseCheck();
  }

  // Shows the next lines of the reader that go out as they stand, in one piece, up to the one
  // that fills the block, and moves the reader past them; whether there were any. None while
  // pages are counted, and the reader is then not asked.
  bool ShowLinesAsTheyStand(platform::TextLineReader& reader) {
    if (promptColor_ != kNoColor) return false;
    const std::string_view ahead = reader.Ahead(kMaxLine);
    const std::size_t n = LinesAsTheyStand(ahead, kMaxLine, out_.Room());
    if (n == 0) return false;
    out_.AddColourLines(ahead.substr(0, n));
    reader.PassOver(n);
    return true;
  }

  // Sends what is gathered, before the periodic check or the end of the display.
  void Flush() { out_.Flush(); }
  // Whether the display sent, waited or took keys since the last call. Only then can a check
  // interval have passed: in between it only gathers at most a block of bytes, far quicker than
  // the interval, and every code that waits or takes keys flushes first.
  bool MayHaveTakenTime() { return out_.TakeFlushed(); }

 private:
  static int Clamp(int value, int max) { return value < 0 || value > max ? 0 : value; }

  // Whether the character at i does something of its own: a code, but not an ESC that begins
  // anything other than a clear, which reaches the caller unchanged with the text around it.
  static bool ActsAt(std::string_view line, std::size_t i) {
    if (!kCodes[static_cast<std::uint8_t>(line[i])]) return false;
    return line[i] != ctl::kEsc || IsClearSequence(line.substr(i + 1, 3));
  }

  // The characters from i up to the next code, which pass unchanged; i moves onto the last.
  void AddPlainRun(std::string_view line, std::size_t& i) {
    // Every code is a control byte.
    const std::size_t end = platform::FindFirstWhere<platform::byte_scan::ControlBytes>(
        line, i + 1, [line](std::size_t at) { return ActsAt(line, at); });
    out_.Add(line.substr(i, end - i));
    i = end - 1;
  }

  // Does the work of the code at position i and adds what it sends; i moves on past the letters
  // and digits a code takes. A code cut off by the end of the line sends nothing and never reads
  // past the line. Codes that wait, take keys or write on their own go after what came before.
  void AddCodeAt(std::string_view line, std::size_t& i) {
    const char ch = line[i];
    switch (ch) {
      case ctl::kWaitForCr:
        out_.Flush();
        while (GetKey() != platform::ascii::kEnter) {
        }
        return;
      case ctl::kDropB:
      case ctl::kDropC:
        return;
      case ctl::kPagingOn:
        paging_ = true;
        return;
      case ctl::kPagingOff:
        paging_ = false;
        return;
      case ctl::kClear:
        out_.Flush();
        ClearScreen();
        return;
      case ctl::kWait:
        // Two waits of one second: the code has always paused for two seconds in all.
        out_.Flush();
        KitClock().Sleep(1000);
        KitClock().Sleep(1000);
        return;
      case ctl::kUserValue:
        if (TakeCode(line, i, 1)) out_.Add(UserMacroValue(line[i], Source()));
        return;
      case ctl::kSystemValue:
        AddSystemCode(line, i);
        return;
      case ctl::kEsc:  // ESC[2J: other sequences are part of the text
        i += 3;
        out_.Flush();
        ClearScreen();
        return;
      default:
        out_.Add(line.substr(i, 1));
    }
  }

  // Moves i onto the last of the next n characters; when the line holds fewer, onto its end.
  static bool TakeCode(std::string_view line, std::size_t& i, std::size_t n) {
    const bool complete = i + n < line.size();
    i = complete ? i + n : line.size() - 1;
    return complete;
  }

  void AddSystemCode(std::string_view line, std::size_t& i) {
    if (!TakeCode(line, i, 1)) return;
    const std::size_t codeAt = i;
    switch (line[i]) {
      case '[':
        if (TakeCode(line, i, 2)) {
          out_.Flush();
          SetColourCode(line[codeAt + 1], line[codeAt + 2]);
        }
        return;
      case ']':
        if (TakeCode(line, i, 3)) {
          const std::string_view number = line.substr(codeAt + 1, 3);
          out_.Add(PromptText(number).value_or(std::string(number)));
        }
        return;
      default:
        out_.Add(SystemMacroValue(line[i], Source()));
    }
  }

  // Two hexadecimal digits, background then foreground; a background of 8 to F blinks. Anything
  // else leaves the colour as it was.
  static void SetColourCode(char bgDigit, char fgDigit) {
    const int bg = HexDigit(bgDigit);
    const int fg = HexDigit(fgDigit);
    if (bg < 0 || fg < 0) return;
    SetColor(platform::BgFromNumber(bg), platform::FgFromNumber(fg), bg >= 8);
  }

  MacroSource Source() const { return MacroSource{exitInfo_, Session()}; }

  void RestoreTextColor() const {
    if (textColor_ != kNoColor) SetColor(Bg::kBlack, textColor_, false);
  }

  bool PauseCheck() {
    if (promptColor_ == kNoColor || !paging_ || lineCount_ + 1 <= Session().PageLength) return true;
    lineCount_ = 0;
    out_.Flush();
    switch (pauseMode_) {
      case PauseMode::kPauseLine:
        if (Session().StatusLineOn) ProtectStatusLine();
        SetColor(Bg::kBlack, promptColor_, false);
        PausePrompt("---PAUSED---", promptColor_);
        RestoreTextColor();
        return true;
      case PauseMode::kMorePrompt:
        return MorePrompt();
      case PauseMode::kNone:
        return true;
    }
    return true;
  }

  bool MorePrompt() const {
    static constexpr std::string_view kPrompt = "More? (Y,n) ";
    SetColor(Bg::kBlack, promptColor_, false);
    WriteText(Bg::kBlack, promptColor_, false, kPrompt);
    char answer = 0;
    while (answer != 'Y' && answer != 'N') {
      const char key = UpCase(static_cast<char>(GetKey()));
      answer = key == platform::ascii::kEnter ? 'Y' : key;
    }
    for (std::size_t n = 0; n < kPrompt.size(); ++n) BackErase(' ');
    RestoreTextColor();
    return answer == 'Y';
  }

  Fg textColor_;
  PauseMode pauseMode_;
  Fg promptColor_;
  exitconv::ExitInfoRec exitInfo_;
  int lineCount_ = 0;
  bool paging_ = true;
  ShowOutput out_;
};

// The directory with a separator at its end; a Linux directory already ending in "/" keeps it.
std::string DirectoryPrefix(std::string_view dir) {
  if (dir.empty() || dir.back() == '/') return std::string(dir);
  return AddBackslash(dir);
}

// The name without the directories before it, DOS or Linux.
std::string_view FileNameOf(std::string_view name) {
  const std::size_t slash = name.find_last_of("/\\");
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

}  // namespace

std::optional<std::string> ShowFile(Fg textColor, int pauseMode, Fg promptColor, std::string_view name,
                                    std::string_view dir) {
  if (Session().StatusLineOn) DrawStatusLine();
  FileShow show(textColor, pauseMode, promptColor);

  const std::string folder = DirectoryPrefix(dir);
  std::string fileName(name);
  if (fileName.find('.') == std::string::npos) {
    if (Session().AnsiGraphics == 1 && FileExists(folder + fileName + ".ANS")) {
      fileName += ".ANS";
      show.ChooseAnsi();
    } else {
      fileName += ".ASC";
    }
  }
  const std::string path = folder + fileName;

  std::optional<platform::DosFile> file = platform::DosFile::TryOpen(path, platform::OpenMode::kRead);
  if (!file) {
    WriteText(Bg::kBlack, Fg::kBlue, false, "ShowFile Error: missing file: ");
    WriteLineApart(Bg::kBlack, Fg::kMagenta, false, FileNameOf(fileName), path);
    return path;
  }
  if (show.TextColor() != kNoColor) SetColor(Bg::kBlack, show.TextColor(), false);

  platform::TextLineReader reader(*file);
  std::string_view line;
  std::int64_t nextCheckMs = KitClock().SteadyMs();
  for (;;) {
    // A long file keeps the clock, the time limit and the carrier watch going: a hang-up ends it
    // within one check interval. The clock is read only when time may have passed, not for every
    // line, which costs a few per cent of a display.
    if (show.MayHaveTakenTime() && KitClock().SteadyMs() >= nextCheckMs) {
      show.Flush();
      // The sysop's terminal is brought up to the model once a check, whatever the lines did.
      PresentLocalScreen();
      DoorTick();
      // The sysop's keys act here, between two lines, never inside one's escape sequences.
      if (const Routine afterDisplay = TakeSysopKeysDuringDisplay()) {
        afterDisplay();
        return std::nullopt;
      }
      nextCheckMs = KitClock().SteadyMs() + kCheckIntervalMs;
    }
    // Lines that go out as they stand are taken many at a time, the others one by one.
    if (show.ShowLinesAsTheyStand(reader)) continue;
    if (!reader.Next(line, kMaxLine)) break;
    if (!show.ShowLine(line)) {
      PresentLocalScreen();
      return std::nullopt;
    }
  }
  show.Flush();
  file->Close();
  if (Session().StatusLineOn) DrawStatusLine();
  PresentLocalScreen();
  return std::nullopt;
}

}  // namespace doorkit
