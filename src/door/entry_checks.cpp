// The first step of the flow: the configuration, the local-exchange list, the caller's arrival in
// the log, and whether this caller needs a callback at all.
#include <optional>
#include <string>

#include "config/config_file.h"
#include "door/activity_log.h"
#include "door/door_state.h"
#include "door/exit_codes.h"
#include "door/features_off.h"
#include "door/flow.h"
#include "door/notices.h"
#include "door/number_lists.h"
#include "door/prompts.h"
#include "door/raise_access.h"
#include "door/sysop_screen.h"
#include "doorkit/devices.h"
#include "doorkit/output.h"
#include "doorkit/session.h"
#include "doorkit/strings.h"
#include "doorkit/terminal_setup.h"
#include "exitconv/exit_info_rec.h"
#include "platform/local_console.h"
#include "platform/run_error.h"

namespace door {
namespace {

using exitconv::ExitInfoRec;
using platform::Bg;
using platform::Fg;

// Plain text on the sysop's screen only, as the door's few messages through DOS standard output.
void ToLocalScreen(std::string_view text) { doorkit::KitConsole().Write(text); }

// Ends the door when LoadDoorConfig gives no record. The dereference further down relies on Halt
// not returning, so that exit has to stay ahead of it. On success the record becomes
// Door().Config, which the later steps of EntryChecks read.
void LoadConfiguration() {
  std::optional<config::CallbackConfig> cfg = config::LoadDoorConfig(doorkit::Session().ProgramDir);
  if (!cfg) {
    doorkit::WriteLastingLocalText("Callback configuration file not found.\r\n"
                                   "You must run the configuration program prior to running TELVER.EXE\r\n\r\n");
    // The message alone may go unseen (a board with no local screen): the log keeps a trace.
    WriteLog("Callback configuration file not found");
    platform::Halt(exit_code::kNormal);
  }
  // The record is moved out of cfg here, so the next line must read the path from Door().Config
  // and not from cfg.
  Door().Config = std::move(*cfg);
  Door().UsersDir = doorkit::Cut(Door().Config.UsersBbsPath, config::kUsersBbsPathMax);
}

// Tests only that the list exists; its contents are not looked at here. The path is plain
// concatenation, so ProgramDir has to end in its own separator.
void RequireLocalExchangeList() {
  const std::string path = doorkit::Session().ProgramDir + std::string(kLocalListName);
  if (doorkit::FileExists(path)) return;
  ToLocalScreen("You need to make a local prefix data file for this door to work.\r\n");
  WriteLog("");
  WriteLog("Local Dialing Prefix File Not Found");
  // Unlike a missing configuration, which ends with the normal code, this ends with
  // kSysopAttention (15), and the path goes along as the cause of the end.
  platform::Halt(exit_code::kSysopAttention, {path + " not found", 0, {}});
}

// The sysop lets callers of an IEMSI session in without a callback.
[[noreturn]] void ValidateEmsiCaller() {
  const config::CallbackConfig& cfg = Door().Config;
  WriteLog("IEMSI Login");
  doorkit::WriteLine(Bg::kBlack, Fg::kLightCyan, false, doorkit::ProperName(doorkit::Session().SysopName));
  doorkit::WriteLine(Bg::kBlack, Fg::kCyan, false, " has allowed users using an EMSI logon session to be");
  doorkit::WriteLine(Bg::kBlack, Fg::kCyan, false, "automatically validated.  No callback is necessary.");
  WriteLog("User logged on using EMSI.  Callback not done.");
  doorkit::NewLine();
  doorkit::WriteLine(Bg::kBlack, Fg::kYellow, false, "Please standby while your security is updated.");
  // The upgrade comes before the two notices, so a door that ends while posting them has already
  // been through this step.
  RaiseAccess(cfg.ValidatedSecurity, cfg.ValidatedSubDays);
  PostNotice("IEMSI.MSG", "");
  PostNotice("WELCOME.MSG", "");
  doorkit::NewLine();
  doorkit::NewLine();
  platform::Halt(exit_code::kNormal);
}

// Ends the call for a caller whose level already reaches ValidatedSecurity; no access is changed
// on this path.
[[noreturn]] void ReturnValidatedCaller() {
  auto centred = [](Fg fg, std::string_view text) {
    doorkit::WriteLine(Bg::kBlack, fg, false, doorkit::CenterStr(text, 78, false));
    doorkit::NewLine();
  };
  WriteLog("User Already Validated");
  doorkit::NewLine();
  centred(Fg::kLightGreen, "You Are Already A Validated User");
  centred(Fg::kWhite, "Returning To");
  centred(Fg::kLightMagenta, doorkit::Session().BbsName);
  PressAnyKey();
  doorkit::Session().StatusLineOn = false;
  doorkit::NewLine();
  PostNotice("NONEED.MSG", "");
  // Sets the sysop's screen back to light grey on black, since the last centred line was written
  // in light magenta.
  ToLocalScreen(doorkit::ColorSequence(Bg::kBlack, Fg::kLightGrey, false) + "  ");
  platform::Halt(exit_code::kNormal);
}

// A UINFO screen of the sysop's replaces the whole built-in page, the closing key prompt included.
// Otherwise the fields are written one by one; the data number is the one left out when empty.
void ShowUserInformation() {
  const doorkit::DoorSession& s = doorkit::Session();
  const DoorState& door = Door();
  doorkit::WriteText(Bg::kBlack, Fg::kWhite, false, "");
  if (ShowSysopScreen("UINFO")) return;

  auto field = [](std::string_view label, Fg fg, std::string_view value) {
    doorkit::WriteText(Bg::kBlack, Fg::kCyan, false, label);
    doorkit::WriteLine(Bg::kBlack, fg, false, value);
  };
  doorkit::WriteLine(Bg::kBlack, Fg::kWhite, false, doorkit::CenterStr("User Information Screen", 78, false));
  doorkit::NewLine();
  doorkit::NewLine();
  field("Real name          : ", Fg::kYellow, doorkit::ProperName(s.CallerName));
  field("Handle (Alias)     : ", Fg::kLightCyan, s.ExitInfo.Get(ExitInfoRec::kUserAlias));
  field("Location           : ", Fg::kLightCyan, s.CallerLocation);
  field("Voice Phone Number : ", Fg::kLightCyan, door.VoiceNumber);
  if (!door.DataNumber.empty()) field("Data Phone Number  : ", Fg::kLightCyan, door.DataNumber);
  field("Security Level     : ", Fg::kLightCyan, std::to_string(s.CallerSecurity));
  doorkit::NewLine();
  PressAnyKey();
}

}  // namespace

// Returns only for a caller who still needs the callback; every other outcome halts inside a
// helper. LoadConfiguration must run before LogFeaturesOff and the two tests below it, because
// they read Door().Config.
void EntryChecks() {
  const doorkit::DoorSession& s = doorkit::Session();
  DoorState& door = Door();
  // Both numbers are held to 12 characters, the capacity the door state gives them, and must be
  // set before ShowUserInformation displays them.
  door.VoiceNumber = doorkit::Cut(s.ExitInfo.Get(ExitInfoRec::kVoicePhone), kPhoneNumberMax);
  door.DataNumber = doorkit::Cut(s.ExitInfo.Get(ExitInfoRec::kDataPhone), kPhoneNumberMax);
  LoadConfiguration();
  RequireLocalExchangeList();
  WriteLog("> -----------------------------");
  WriteLog(doorkit::ProperName(s.CallerName) + " logged on.");
  LogFeaturesOff();
  // Tested ahead of the security level, so with AutoValidateEmsi on, an EMSI caller goes through
  // RaiseAccess even when the level is already high enough.
  if (door.Config.AutoValidateEmsi && s.ExitInfo.Get(ExitInfoRec::kEmsiSession) != 0) ValidateEmsiCaller();
  doorkit::NewLine();
  // The limit itself counts as validated: with ValidatedSecurity 50, a caller at 50 is returned to
  // the board and one at 49 goes on.
  if (s.CallerSecurity >= door.Config.ValidatedSecurity) ReturnValidatedCaller();
  ShowUserInformation();
}

}  // namespace door
