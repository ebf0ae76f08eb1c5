// The number dialogue: the caller picks the voice or data number on record, types another one
// where the sysop allows it, or refuses the callback.
#include <string>
#include <utility>

#include "door/activity_log.h"
#include "door/dialable_number.h"
#include "door/door_state.h"
#include "door/flow.h"
#include "door/notices.h"
#include "door/prompts.h"
#include "door/start_up.h"
#include "doorkit/fossil.h"
#include "doorkit/input.h"
#include "doorkit/output.h"
#include "doorkit/session.h"
#include "doorkit/strings.h"

namespace door {
namespace {

constexpr int kNumberEntries = 3;

void ShowNumberMenu() {
  const doorkit::DoorSession& s = doorkit::Session();
  const DoorState& door = Door();
  auto choice = [](std::string_view key, std::string_view label) {
    doorkit::WriteText(0, 14, false, key);
    doorkit::WriteText(0, 3, false, label);
  };
  ShowBanner();
  doorkit::WriteText(0, 15, false, doorkit::ProperName(s.CallerFirstName));
  doorkit::WriteLine(0, 3, false, ", according to the information you gave when you logged onto ");
  doorkit::WriteText(0, 11, false, s.BbsName);
  doorkit::WriteLine(0, 3, false, ", your phone numbers are as follows:");
  doorkit::NewLine();
  choice("1 ", "Voice Line ");
  doorkit::WriteText(0, 13, false, "=> ");
  doorkit::WriteLine(0, 11, false, door.VoiceNumber);
  choice("2 ", "Data Line  ");
  doorkit::WriteText(0, 13, false, "=> ");
  doorkit::WriteLine(0, 11, false, door.DataNumber);
  if (door.Config.AllowNumberChange) {
    doorkit::NewLine();
    doorkit::WriteText(0, 14, false, "3 ");
    doorkit::WriteLine(0, 7, false, "None of the above, another phone altogether.");
  }
  doorkit::NewLine();
  doorkit::WriteLine(0, 3, false, "This BBS is going to phone you back.");
  doorkit::WriteLine(0, 3, false, "Which number are you calling from right now?");
  doorkit::NewLine();
  doorkit::WriteText(0, 14, false, "Q");
  doorkit::WriteText(0, 3, false, " to quit or ");
  doorkit::WriteText(0, 13, false, "<");
  doorkit::WriteText(0, 14, false, door.Config.AllowNumberChange ? "1,2,3" : "1,2");
  doorkit::WriteText(0, 13, false, "> :");
}

// The caller types the number; only the first two entries can be confirmed.
std::string AskForOtherNumber() {
  const int style = Door().Config.PhoneFormat == 0 ? 0 : 1;
  doorkit::NewLine();
  for (int entry = 1;; ++entry) {
    doorkit::ClearScreen();
    doorkit::WriteLine(0, 3, false, "Please enter the phone number for the Callback door to call");
    doorkit::WriteText(0, 3, false, "back your modem with. (Your complete number including the area code)");
    doorkit::WriteLine(0, 14, false, " : ");
    doorkit::SetColor(1, 15, false);
    const std::string number = doorkit::Cut(doorkit::ReadPhone(style), kCallbackNumberMax);
    doorkit::NewLine();
    doorkit::WriteText(0, 3, false, "You entered ");
    doorkit::WriteText(0, 14, false, number);
    doorkit::WriteLine(0, 3, false, ".");
    doorkit::NewLine();
    doorkit::WriteText(0, 3, false, "Is this what you wanted? (Y/N/Q) ");
    const char answer = AskKey("YNQ");
    doorkit::NewLine();
    if (entry == kNumberEntries) {
      doorkit::WriteLine(0, 3, false, "You have had 3 tries to enter your phone number.  Please try again when you");
      doorkit::WriteLine(0, 3, false, "can make up your mind where you are calling from.");
      UserAbort("Aborted after 3 Tries To Enter Another Number");
    }
    if (answer == 'Q') UserAbort("User QUIT when prompted for a different number to call.");
    if (answer == 'Y') {
      WriteLog("User entered phone number => " + number);
      return number;
    }
  }
}

void RefuseCallback() {
  const config::CallbackConfig& cfg = Door().Config;
  WriteLog("User Would Not Use ZUZ");
  if (cfg.LogOffTwit) doorkit::HangUp();
  if (cfg.LockOutTwit) LockOut();
  Door().QuitRequested = true;
}

// A number on record that the door would not dial (it holds something other than a phone number's
// characters, such as the "|" that ends a modem command) counts as no number on record, so
// choosing it starts a new menu pass once the caller has read why; the refusal goes to the
// activity log, with control characters shown as "." so the entry stays one line.
std::string NumberOnRecord(const std::string& number, std::string_view line) {
  if (number.empty() || IsDialableNumber(number)) return number;
  std::string shown = number;
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '.';
  WriteLog("Refused " + std::string(line) + " number on record " + shown + " - not a phone number");
  doorkit::WriteLine(0, 3, false,
                     "Your " + std::string(line) + " number on record is not a phone number the BBS can dial.");
  PressAnyKey();
  return {};
}

}  // namespace

void SelectNumber() {
  DoorState& door = Door();
  // The sysop's hot keys stay off for the whole dialogue.
  doorkit::Session().SysopKeysOn = false;
  std::string chosen;
  do {
    ShowNumberMenu();
    const char key = AskKey(door.Config.AllowNumberChange ? "123Q" : "12Q");
    doorkit::NewLine();
    switch (key) {
      case '1': chosen = NumberOnRecord(door.VoiceNumber, "voice"); break;
      case '2': chosen = NumberOnRecord(door.DataNumber, "data"); break;
      case '3': chosen = AskForOtherNumber(); break;
      default: RefuseCallback(); break;
    }
  } while (chosen.empty() && !door.QuitRequested);
  door.CallbackNumber = {.chosen = std::move(chosen)};
  doorkit::Session().SysopKeysOn = true;
}

}  // namespace door
