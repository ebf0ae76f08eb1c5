// Confirmation of the callback number: screening, the long-distance policy, the number as it will
// be dialled, and the caller's word that it is right.
#include <initializer_list>
#include <string>
#include <string_view>

#include "door/activity_log.h"
#include "door/door_state.h"
#include "door/exit_codes.h"
#include "door/flow.h"
#include "door/notices.h"
#include "door/number_screening.h"
#include "door/prompts.h"
#include "door/raise_access.h"
#include "door/sysop_screen.h"
#include "doorkit/output.h"
#include "doorkit/session.h"
#include "platform/run_error.h"

namespace door {
namespace {

using platform::Bg;
using platform::Fg;

// Location and number longer than this together would run the question past 77 characters.
constexpr std::size_t kQuestionRoom = 15;

void WriteLines(Fg fg, std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) doorkit::WriteLine(Bg::kBlack, fg, false, line);
}

// Leaves the board's own area code out of the number the caller chose, when it starts with its
// digits, and the one separator after it where there is one ("313-555-1234" and "3135551234" both
// keep "555-1234" or "5551234"); "(313) 555-1234" does not start with them and stays whole.
void LeaveOutOwnAreaCode() {
  CallbackNumberParts& number = Door().CallbackNumber;
  const std::string& areaCode = Door().Config.AreaCode;
  if (areaCode.size() != 3 || !number.chosen.starts_with(areaCode)) return;
  const std::size_t cut = areaCode.size();
  const bool separatorFollows =
      number.chosen.size() > cut && std::string_view("-./ ").find(number.chosen[cut]) != std::string_view::npos;
  number.areaCodeLeftOut = cut + (separatorFollows ? 1 : 0);
}

// A board that makes no long-distance callbacks may give such callers a provisional level.
[[noreturn]] void RefuseLongDistance() {
  const config::CallbackConfig& cfg = Door().Config;
  WriteLog("NOT Calling LD User");
  if (!ShowSysopScreen("NO_LD.TXT")) {
    WriteLines(Fg::kCyan, {"The sysop does not allow long distance callbacks.  You will have to wait",
                           "until the sysop validates your user account."});
    doorkit::NewLine();
    doorkit::NewLine();
  }
  if (doorkit::Session().CallerSecurity < cfg.LdSecurity && cfg.UpdateSecurity) {
    WriteLog("Updating LD User");
    WriteLines(Fg::kLightCyan, {"However the Sysop has authorized Long Distance callers a higher security",
                                "level until he/she has a chance to validate you."});
    RaiseAccess(cfg.LdSecurity, cfg.LdSubDays);
    doorkit::NewLine();
    PostNotice("WELCOME.MSG", "");
    PostNotice("LDUPDATE.MSG", "User Was UpDated");
  } else {
    PostNotice("LDUPDATE.MSG", "User Was NOT Updated");
  }
  PressAnyKey();
  platform::Halt(exit_code::kNormal);
}

void AdjustLongDistanceNumber() {
  DoorState& door = Door();
  if (door.NoAreaCodeSwitch) LeaveOutOwnAreaCode();
  // Only a board that makes long-distance callbacks comes this far.
  door.CallbackNumber.prefix = door.Config.LdPrefix;
  WriteLog("LD # => " + doorkit::Session().CallerLocation + " - " + door.CallbackNumber.Text());
}

void ExplainNumberHandling() {
  doorkit::ClearScreen();
  if (!ShowSysopScreen("addphone.txt")) {
    WriteLines(Fg::kCyan, {"Because RemoteAccess BBS software is used world wide, the phone number",
                           "checking Functions are limited.  Since the system operator is kind enough to",
                           "allow you better access to his system just for using this callback",
                           "program please make sure that the right information is being used to call",
                           "your modem back.  The door has made every attempt to manipulate the number",
                           "you supplied so that you can be called with no problems."});
  }
  doorkit::NewLine();
  PressAnyKey();
}

void ShowNumberToDial() {
  const std::string number = Door().CallbackNumber.Text();
  doorkit::ClearScreen();
  doorkit::WriteText(Bg::kBlack, Fg::kCyan, false, "The Callback door will be calling your modem from ");
  doorkit::WriteText(Bg::kBlack, Fg::kLightCyan, false, Door().Config.BbsLocation);
  doorkit::WriteLine(Bg::kBlack, Fg::kCyan, false, " and");
  doorkit::WriteText(Bg::kBlack, Fg::kCyan, false, "dailing the phone number ");
  doorkit::WriteText(Bg::kBlack, Fg::kYellow, false, number);
  doorkit::WriteLine(Bg::kBlack, Fg::kCyan, false, ".");
  doorkit::NewLine();
  if (!ShowSysopScreen("askphone.txt")) {
    WriteLines(Fg::kCyan, {"If the information is wrong, please answer NO to prevent problems with",
                           "the phone company.  For example if this BBS is a local call for you and",
                           "the number has a \"1\" in front of it, chances are it's incorrect.",
                           "And obviously if it's wrong the BBS can't call you!"});
  }
  doorkit::NewLine();
}

bool CallerConfirmsNumber() {
  const std::string number = Door().CallbackNumber.Text();
  const std::string& location = doorkit::Session().CallerLocation;
  doorkit::WriteText(Bg::kBlack, Fg::kCyan, false, "Does the phone number ");
  doorkit::WriteText(Bg::kBlack, Fg::kYellow, false, number);
  doorkit::WriteText(Bg::kBlack, Fg::kCyan, false, " look correct to call you in ");
  if (location.size() + number.size() > kQuestionRoom) doorkit::NewLine();
  doorkit::WriteText(Bg::kBlack, Fg::kLightCyan, false, location);
  doorkit::WriteText(Bg::kBlack, Fg::kCyan, false, "? (Y or N) ");
  const char answer = AskKey("YN");
  doorkit::NewLine();
  return answer == 'Y';
}

[[noreturn]] void AbortWrongNumber() {
  if (!ShowSysopScreen("telsysop.txt")) {
    doorkit::NewLine();
    doorkit::NewLine();
    WriteLines(Fg::kLightCyan, {"Thank you for being honest.  The callback door won't work for you but",
                                "the sysop will validate as soon as possible. Please leave the sysop a",
                                "message telling the sysop that the Callback door didn't work right for", "you."});
  }
  doorkit::NewLine();
  PressAnyKey();
  UserAbort("Phone Number " + Door().CallbackNumber.Text() + " Did Not Look like a dialable number to the User");
}

}  // namespace

void ConfirmNumber() {
  DoorState& door = Door();
  if (door.Config.PhoneFormat == 0) {
    ScreenNumber();
  } else {
    // Numbers in the European format are not screened; the number the caller gave is still the
    // one that TELVER.OK records once the caller is verified.
    door.ScreenedNumber = door.CallbackNumber.Text();
  }
  if (!door.Config.MakeLongDistance && !door.IsLocalCall) RefuseLongDistance();
  if (!door.IsLocalCall) AdjustLongDistanceNumber();
  ExplainNumberHandling();
  // A local number that got a dial prefix from TELVER.LOC keeps its area code.
  if (door.IsLocalCall && door.CallbackNumber.prefix.empty()) LeaveOutOwnAreaCode();
  ShowNumberToDial();
  if (!CallerConfirmsNumber()) AbortWrongNumber();
}

}  // namespace door
