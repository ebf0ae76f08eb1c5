// Keys from both sides, the hot keys, and the line, yes/no, pause and phone-number inputs.
#include "doorkit/input.h"
#include "platform/key_codes.h"

#include "doorkit/devices.h"
#include "doorkit/fossil.h"
#include "doorkit/output.h"
#include "doorkit/session.h"
#include "doorkit/status_line.h"
#include "doorkit/strings.h"
#include "doorkit/time_keeping.h"
#include "platform/keyboard.h"

namespace doorkit {
namespace {

using platform::ascii::kBackspace;
using platform::ascii::kCtrlP;
using platform::ascii::kDelete;
using platform::ascii::kEnter;

// Keys held back during a display come first, in the order they were typed.
bool LocalKeyWaiting() {
  platform::Keyboard* keyboard = KitDevices().keyboard;
  return !Session().HeldLocalKeys.empty() || (keyboard != nullptr && keyboard->KeyWaiting());
}

std::uint8_t ReadLocalByte() {
  std::string& held = Session().HeldLocalKeys;
  if (!held.empty()) {
    const auto key = static_cast<std::uint8_t>(held.front());
    held.erase(0, 1);
    return key;
  }
  platform::Keyboard* keyboard = KitDevices().keyboard;
  return keyboard != nullptr && keyboard->KeyWaiting() ? keyboard->ReadKey() : 0;
}

// LocalMode is tested first, so a local session never asks the line for its status.
bool CallerKeyWaiting() { return !Session().LocalMode && ComCharReady(); }

// A local key as WaitKey returns it: an extended key is its scan code, with ExtendedKey set.
std::uint8_t ReadLocalKey() {
  const std::uint8_t key = ReadLocalByte();
  if (key != 0) return key;
  // A 0 byte announces an extended key, and the byte after it is the scan code.
  Session().ExtendedKey = true;
  return ReadLocalByte();
}

void RepaintStatusLine() {
  if (Session().StatusLineOn) DrawStatusLine();
}

bool IsStatusKey(std::uint8_t scanCode) { return scanCode >= platform::scan::kF1 && scanCode <= platform::scan::kF10; }

// The kit's own extended keys: F1..F10 choose the status line layout, Alt-D the local echo.
void HandleKitKey(std::uint8_t scanCode) {
  DoorSession& s = Session();
  if (IsStatusKey(scanCode)) {
    SetStatusMode(scanCode - platform::scan::kF1 + 1);
  } else if (scanCode == platform::scan::kAltD) {
    s.Snoop = s.LocalMode ? true : !s.Snoop;
    RepaintStatusLine();
  }
}

// The first slot of the table with this key code, when the table is on.
const SysopKey* FindSysopKey(const std::string& code) {
  const DoorSession& s = Session();
  if (!s.SysopKeysOn) return nullptr;
  for (const SysopKey& key : s.SysopKeys)
    if (!key.code.empty() && key.code == code) return &key;
  return nullptr;
}

void HandleSysopKey(const std::string& code) {
  const SysopKey* key = FindSysopKey(code);
  if (key == nullptr) return;
  // A copy: the routine may change the table (the chat switches it off).
  if (const Routine routine = key->routine) routine();
  Session().ExtendedKey = false;
}

void Echo(std::string_view text) {
  const DoorSession& s = Session();
  WriteText(s.CurBg, s.CurFg, s.CurBlink, text);
}

bool IsDigit(std::uint8_t key) { return key >= '0' && key <= '9'; }

}  // namespace

Routine TakeSysopKeysDuringDisplay() {
  platform::Keyboard* keyboard = KitDevices().keyboard;
  std::string& held = Session().HeldLocalKeys;
  while (keyboard != nullptr && keyboard->KeyWaiting()) {
    const std::uint8_t key = keyboard->ReadKey();
    if (key != platform::scan::kExtendedLead || !keyboard->KeyWaiting()) {
      held.push_back(static_cast<char>(key));
      continue;
    }
    const std::uint8_t scanCode = keyboard->ReadKey();
    if (IsStatusKey(scanCode)) {
      HandleKitKey(scanCode);
      continue;
    }
    const SysopKey* hot = FindSysopKey(ExtendedKeyCode(scanCode));
    if (hot == nullptr || hot->duringDisplay == DuringDisplay::kWaitsForKeyRead || !hot->routine) {
      held += ExtendedKeyCode(scanCode);
      continue;
    }
    const Routine routine = hot->routine;
    if (hot->duringDisplay == DuringDisplay::kEndsDisplay) return routine;
    routine();
  }
  return nullptr;
}

// Takes a key that is already waiting at once, the caller's before a local one, and otherwise
// polls both sides. ExtendedKey is set here for a local extended key but never cleared, which is
// why GetKey clears it beforehand.
std::uint8_t WaitKey() {
  DoorSession& s = Session();
  if (CallerKeyWaiting()) {
    DoorTick();
    return ComReadChar(s.ComPort);
  }
  if (LocalKeyWaiting()) {
    DoorTick();
    return ReadLocalKey();
  }
  s.IdleCount = s.IdleLimit;
  std::uint8_t key = 0;
  // A separate flag marks that a local key was read, since the key's value alone may be 0.
  bool haveLocal = false;
  for (;;) {
    s.Waiting = true;
    DoorTick();
    if (!haveLocal && LocalKeyWaiting()) {
      key = ReadLocalKey();
      haveLocal = true;
    }
    if (CallerKeyWaiting()) {
      key = ComReadChar(s.ComPort);  // the caller's key wins over a local one read meanwhile
      break;
    }
    if (haveLocal) break;
    WaitForInput(!s.LocalMode);
  }
  s.Waiting = false;
  DoorTick();
  return key;
}

std::uint8_t GetKey() {
  DoorSession& s = Session();
  s.ExtendedKey = false;
  // The prompt the key answers is on the sysop's terminal, even when the key is there already.
  PresentLocalScreen();
  for (;;) {
    DoorTick();
    s.IdleCount = s.IdleLimit;
    for (;;) {
      s.Waiting = true;
      DoorTick();
      s.Waiting = false;
      if (LocalKeyWaiting() || CallerKeyWaiting()) break;
      WaitForInput(!s.LocalMode);
    }
    s.KeyWasLocal = LocalKeyWaiting();
    if (!s.KeyWasLocal) return WaitKey();  // the caller's keys are never hot keys
    const std::uint8_t key = ReadLocalByte();
    if (key != platform::scan::kExtendedLead) return key;
    s.ExtendedKey = true;
    const std::uint8_t scanCode = ReadLocalByte();
    HandleKitKey(scanCode);
    HandleSysopKey(ExtendedKeyCode(scanCode));
    s.ExtendedKey = false;
  }
}

namespace {

// The keys a typed line ignores: the control keys but BEL, the erasers, LF, ^K, FF, CR and ^]..^_,
// and every key above 127. A NUL is line noise (no key gives it), so it is ignored with them.
bool IgnoredInLine(std::uint8_t key) {
  using namespace platform::ascii;
  return key <= kCtrlF || key == kTab || key == kCtrlN || key == kCtrlO || (key >= kCtrlQ && key <= kCtrlBackslash) ||
         key >= 128;
}

}  // namespace

std::string ReadLine(std::string_view mask, int mode, std::size_t maxLength) {
  const DoorSession& s = Session();
  std::string line;
  for (;;) {
    std::uint8_t key;
    do key = GetKey();
    while (s.ExtendedKey);
    const bool erases = key == kBackspace || key == kCtrlP || key == kDelete;
    if (mode == 2 && !erases && key != kEnter && !IsDigit(key)) continue;
    if (IgnoredInLine(key)) continue;
    if (erases) {
      if (!line.empty()) {
        line.pop_back();
        BackErase(' ');
      }
      continue;
    }
    if (key == kEnter) break;
    if (mode == 1) key = static_cast<std::uint8_t>(UpCase(static_cast<char>(key)));
    if (line.size() >= maxLength) {
      Echo("\a");
      continue;
    }
    line.push_back(static_cast<char>(key));
    Echo(mask.empty() ? std::string_view(&line.back(), 1) : mask.substr(0, 1));
  }
  NewLine();
  RepaintStatusLine();
  return line;
}

char AskYesNo(std::string_view prompt, Fg fg) {
  WriteText(Bg::kBlack, fg, false, prompt);
  char answer;
  do answer = UpCase(static_cast<char>(GetKey()));
  while (answer != 'Y' && answer != 'N');
  WriteText(Bg::kBlack, fg, false, std::string_view(&answer, 1));
  for (std::size_t i = 0; i <= prompt.size(); ++i) BackErase(' ');
  return answer;
}

void PausePrompt(std::string_view prompt, Fg fg) {
  WriteText(Bg::kBlack, fg, false, prompt);
  GetKey();
  for (std::size_t i = 0; i < prompt.size(); ++i) BackErase(' ');
}

namespace {

// "(ddd)ddd-dddd" as it is typed; the result is ddd-ddd-dddd.
std::string ReadNorthAmericanPhone() {
  constexpr std::size_t kDigits = 10;
  std::string digits;
  Echo("(");
  while (digits.size() < kDigits) {
    const std::uint8_t key = GetKey();
    if (key == kBackspace) {
      if (digits.empty()) continue;
      // Must be worked out before the digit goes. With 3 digits the screen shows "(555)", so one
      // backspace erases both ")" and the last 5.
      const bool afterSeparator = digits.size() == 3 || digits.size() == 6;
      digits.pop_back();
      BackErase(' ');
      if (afterSeparator) BackErase(' ');
    } else if (IsDigit(key)) {
      digits.push_back(static_cast<char>(key));
      Echo(std::string_view(&digits.back(), 1));
      if (digits.size() == 3) Echo(")");
      if (digits.size() == 6) Echo("-");
    }
  }
  const DoorSession& s = Session();
  WriteLine(s.CurBg, s.CurFg, s.CurBlink, " ");
  // The tenth digit ends the input without Enter: 5551234567 is returned as 555-123-4567.
  return digits.substr(0, 3) + "-" + digits.substr(3, 3) + "-" + digits.substr(6);
}

// "+" and digits or "-", up to 18 characters with the "+"; Enter ends it earlier.
std::string ReadInternationalPhone() {
  constexpr std::size_t kMaxLength = 18;
  std::string number = "+";
  Echo(number);
  while (number.size() < kMaxLength) {
    const std::uint8_t key = GetKey();
    if (key == kEnter) break;
    if (key == kBackspace) {
      if (number.size() > 1) {
        number.pop_back();
        BackErase(' ');
      }
    } else if (IsDigit(key) || key == '-') {
      number.push_back(static_cast<char>(key));
      Echo(std::string_view(&number.back(), 1));
    }
  }
  WriteLine(Bg::kBlack, Fg::kLightGrey, false, " ");
  return number;
}

}  // namespace

// Style 0 selects the ten-digit form, any other value the international one.
std::string ReadPhone(int style) {
  std::string number = style == 0 ? ReadNorthAmericanPhone() : ReadInternationalPhone();
  RepaintStatusLine();
  return number;
}

}  // namespace doorkit
