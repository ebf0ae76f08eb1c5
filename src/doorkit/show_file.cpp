#include "doorkit/show_file.h"

#include <cstdint>
#include <string>

#include "doorkit/devices.h"
#include "doorkit/fossil.h"
#include "doorkit/input.h"
#include "doorkit/macro_values.h"
#include "doorkit/output.h"
#include "doorkit/session.h"
#include "doorkit/status_line.h"
#include "doorkit/strings.h"
#include "exitconv/exit_info_rec.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/local_console.h"
#include "platform/run_error.h"

namespace doorkit {
namespace {

constexpr std::size_t kMaxLine = 255;
constexpr int kExitInfoMissing = 5;

namespace ctl {
constexpr char kWaitForCr = 1;
constexpr char kDropB = 2;
constexpr char kDropC = 3;
constexpr char kPagingOn = 4;
constexpr char kPagingOff = 5;
constexpr char kUserValue = 6;
constexpr char kSystemValue = 11;
constexpr char kClear = 12;
constexpr char kWait = 23;
constexpr char kEsc = 27;
}  // namespace ctl

enum class PauseMode { kNone = 0, kPauseLine = 1, kMorePrompt = 2 };

// The caller's record as EXITINFO.BBS holds it right now: the account operations may have changed
// it since the start. A missing file ends the program with exit code 5.
exitconv::ExitInfoRec ReadExitInfoNow() {
  const std::string path = Session().DropDir + "exitinfo.bbs";
  if (!FileExists(path)) platform::Halt(kExitInfoMissing);
  platform::DosFile file = platform::DosFile::Open(path, platform::OpenMode::kRead);
  platform::Bytes raw(exitconv::ExitInfoRec::kSize);
  file.ReadExact(0, raw);
  file.Close();
  return exitconv::ExitInfoRec::FromBytes(raw);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Sends one piece of a line: to the caller as it is, and to the local screen while the sysop
// watches, with the cursor kept off the status line after every character.
void SendPiece(std::string_view piece) {
  const DoorSession& s = Session();
  if (!s.LocalMode) ComSendText(piece);
  if (!s.Snoop) return;
  if (!s.StatusLineOn) {
    KitConsole().Write(piece);
    return;
  }
  for (std::size_t i = 0; i < piece.size(); ++i) {
    KitConsole().Write(piece.substr(i, 1));
    ProtectStatusLine();
  }
}

// One display of a text file: the arguments after clamping, the fresh record copy, the line
// counter and the paging switch.
class FileShow {
 public:
  FileShow(int textColor, int pauseMode, int promptColor)
      : textColor_(Clamp(textColor, 15)),
        pauseMode_(static_cast<PauseMode>(Clamp(pauseMode, 2))),
        promptColor_(Clamp(promptColor, 15)),
        exitInfo_(ReadExitInfoNow()) {}

  // An ANSI file is shown as drawn: no colour of ours and no pausing.
  void ChooseAnsi() { textColor_ = 0, pauseMode_ = PauseMode::kNone, promptColor_ = 0; }
  int TextColor() const { return textColor_; }

  // Shows one line; false when the caller answered the more prompt with N.
  bool ShowLine(std::string_view line) {
    ++lineCount_;
    if (line.empty()) {
      SendPiece("\r\n");
      return true;
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
      std::string piece = IsCode(line[i]) ? PieceAt(line, i) : PlainRun(line, i);
      if (i + 1 >= line.size()) piece += "\r\n";
      SendPiece(piece);
    }
    return PauseCheck();
  }

 private:
  static int Clamp(int value, int max) { return value < 0 || value > max ? 0 : value; }

  static bool IsCode(char c) {
    switch (c) {
      case ctl::kWaitForCr: case ctl::kDropB: case ctl::kDropC: case ctl::kPagingOn: case ctl::kPagingOff:
      case ctl::kUserValue: case ctl::kSystemValue: case ctl::kClear: case ctl::kWait: case ctl::kEsc:
        return true;
      default:
        return false;
    }
  }

  // The characters from i up to the next code, which pass unchanged; i moves onto the last.
  static std::string PlainRun(std::string_view line, std::size_t& i) {
    std::size_t end = i + 1;
    while (end < line.size() && !IsCode(line[end])) ++end;
    const std::string run(line.substr(i, end - i));
    i = end - 1;
    return run;
  }

  // What position i of the line sends, after the code there has done its work; i moves on past
  // the letters and digits a code takes. A code cut off by the end of the line sends nothing and
  // never reads past the line.
  std::string PieceAt(std::string_view line, std::size_t& i) {
    const char ch = line[i];
    switch (ch) {
      case ctl::kWaitForCr:
        while (GetKey() != '\r') {
        }
        return {};
      case ctl::kDropB:
      case ctl::kDropC:
        return {};
      case ctl::kPagingOn:
        paging_ = true;
        return {};
      case ctl::kPagingOff:
        paging_ = false;
        return {};
      case ctl::kClear:
        ClearScreen();
        return {};
      case ctl::kWait:
        // Two waits of one second: the code has always paused for two seconds in all.
        KitClock().Sleep(1000);
        KitClock().Sleep(1000);
        return {};
      case ctl::kUserValue:
        return TakeCode(line, i, 1) ? UserMacroValue(line[i], Source()) : std::string();
      case ctl::kSystemValue:
        return SystemCode(line, i);
      case ctl::kEsc:
        if (UpperStr(line.substr(i + 1, 3)) == "[2J") {
          i += 3;
          ClearScreen();
          return {};
        }
        return std::string(1, ch);  // other sequences reach the caller unchanged
      default:
        return std::string(1, ch);
    }
  }

  // Moves i onto the last of the next n characters; when the line holds fewer, onto its end.
  static bool TakeCode(std::string_view line, std::size_t& i, std::size_t n) {
    const bool complete = i + n < line.size();
    i = complete ? i + n : line.size() - 1;
    return complete;
  }

  std::string SystemCode(std::string_view line, std::size_t& i) {
    if (!TakeCode(line, i, 1)) return {};
    const std::size_t codeAt = i;
    switch (line[i]) {
      case '[':
        if (TakeCode(line, i, 2)) SetColourCode(line[codeAt + 1], line[codeAt + 2]);
        return {};
      case ']':
        if (!TakeCode(line, i, 3)) return {};
        {
          const std::string_view number = line.substr(codeAt + 1, 3);
          return PromptText(number).value_or(std::string(number));
        }
      default:
        return SystemMacroValue(line[i], Source());
    }
  }

  // Two hexadecimal digits, background then foreground; a background of 8 to F blinks. Anything
  // else leaves the colour as it was.
  static void SetColourCode(char bgDigit, char fgDigit) {
    const int bg = HexDigit(bgDigit);
    const int fg = HexDigit(fgDigit);
    if (bg < 0 || fg < 0) return;
    SetColor(bg & 7, fg, bg >= 8);
  }

  MacroSource Source() const { return MacroSource{exitInfo_, Session()}; }

  void RestoreTextColor() const {
    if (textColor_ != 0) SetColor(0, textColor_, false);
  }

  bool PauseCheck() {
    if (promptColor_ == 0 || !paging_ || lineCount_ + 1 <= Session().PageLength) return true;
    lineCount_ = 0;
    switch (pauseMode_) {
      case PauseMode::kPauseLine:
        if (Session().StatusLineOn) ProtectStatusLine();
        SetColor(0, promptColor_, false);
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
    SetColor(0, promptColor_, false);
    WriteText(0, promptColor_, false, kPrompt);
    char answer = 0;
    while (answer != 'Y' && answer != 'N') {
      const char key = UpCase(static_cast<char>(GetKey()));
      answer = key == '\r' ? 'Y' : key;
    }
    for (std::size_t n = 0; n < kPrompt.size(); ++n) BackErase(' ');
    RestoreTextColor();
    return answer == 'Y';
  }

  int textColor_;
  PauseMode pauseMode_;
  int promptColor_;
  exitconv::ExitInfoRec exitInfo_;
  int lineCount_ = 0;
  bool paging_ = true;
};

// The directory with a separator at its end; a Linux directory already ending in "/" keeps it.
std::string DirectoryPrefix(std::string_view dir) {
  if (dir.empty() || dir.back() == '/') return std::string(dir);
  return AddBackslash(dir);
}

}  // namespace

void ShowFile(int textColor, int pauseMode, int promptColor, std::string_view name, std::string_view dir) {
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
  const std::string path = UpperStr(folder + fileName);

  std::optional<platform::DosFile> file = platform::DosFile::TryOpen(path, platform::OpenMode::kRead);
  if (!file) {
    WriteText(0, 1, false, "ShowFile Error: missing file: ");
    WriteLine(0, 5, false, path);
    return;
  }
  if (show.TextColor() != 0) SetColor(0, show.TextColor(), false);

  platform::TextLineReader reader(*file);
  std::string line;
  while (reader.Next(line, kMaxLine)) {
    // A long file keeps the clock, the time limit and the carrier watch going.
    DoorTick();
    if (!show.ShowLine(line)) return;
  }
  file->Close();
  if (Session().StatusLineOn) DrawStatusLine();
}

}  // namespace doorkit
