// The last step of the flow: the caller is told what will happen, called back, asked for the
// password on the new call and, knowing it, verified and upgraded.
#include <string>
#include <string_view>

#include "door/activity_log.h"
#include "door/callback.h"
#include "door/door_state.h"
#include "door/exit_codes.h"
#include "door/flow.h"
#include "door/host_drop_files.h"
#include "door/notices.h"
#include "door/number_lists.h"
#include "door/prompts.h"
#include "door/raise_access.h"
#include "door/sysop_screen.h"
#include "doorkit/debug_log.h"
#include "doorkit/devices.h"
#include "doorkit/fossil.h"
#include "doorkit/input.h"
#include "doorkit/output.h"
#include "doorkit/session.h"
#include "doorkit/strings.h"
#include "exitconv/exit_info_rec.h"
#include "platform/run_error.h"
#include "platform/serial_port.h"

namespace door {
namespace {

using platform::Bg;
using platform::Fg;

constexpr std::size_t kPasswordMax = 18;
constexpr std::size_t kOkListNumberWidth = 12;

const config::CallbackConfig& Config() { return Door().Config; }
const std::string& BbsName() { return doorkit::Session().BbsName; }
std::string CallerName() { return doorkit::ProperName(doorkit::Session().CallerName); }

// Drops what the caller typed ahead. Only the receive buffer is emptied: the transmit buffer
// still holds the lines just sent, which the caller is meant to read.
void DropTypeAhead() {
  platform::SerialPort* line = doorkit::KitDevices().port;
  if (line != nullptr && !doorkit::Session().LocalMode) line->PurgeInput();
}

// The door's plain text lines are cyan on black.
void Say(std::string_view text) { doorkit::WriteLine(Bg::kBlack, Fg::kCyan, false, text); }
void SayText(std::string_view text) { doorkit::WriteText(Bg::kBlack, Fg::kCyan, false, text); }

void ExplainTheCallback() {
  const config::CallbackConfig& config = Config();
  Say("The BBS will very shortly hangup the phone on you.");
  Say("Once that happens just wait on your computer in terminal mode.");
  doorkit::NewLine();
  SayText("After ");
  doorkit::WriteText(Bg::kBlack, Fg::kLightCyan, false, std::to_string(config.RedialDelaySecs));
  Say(" seconds the BBS will try to call your modem back.");
  SayText("When your phone rings type in ");
  doorkit::WriteText(Bg::kBlack, Fg::kYellow, false, "ATA");
  SayText(" and hit ");
  doorkit::WriteLine(Bg::kBlack, Fg::kLightCyan, false, "Enter");
  Say("and your modem should connect you with the BBS.");
  Say("If everything works right the BBS will tell you that it is calling");
  doorkit::WriteText(Bg::kBlack, Fg::kLightCyan, false, CallerName());
  Say(".  Then it will ask you for your BBS password.");
  doorkit::NewLine();
  Say("Once you type in your password correctly you will be automatically");
  Say("be given better access to the BBS for completing the Callback process.");
  doorkit::NewLine();
  SayText("The BBS will try ");
  doorkit::WriteText(Bg::kBlack, Fg::kLightCyan, false, std::to_string(config.RedialCount));
  Say(" times to call your modem.");
  doorkit::NewLine();
  Say("If after those tries it still hasn't connected with your modem, then");
  Say("the BBS will stop trying to call your modem.");
  doorkit::NewLine();
}

void ExplainAnswering() {
  doorkit::ClearScreen();
  Say("Once the BBS hangs up, simply wait at your computer, and you will see");
  Say("RING appear on your screen. When it does this, simply type ATA and then");
  Say("hit ENTER or RETURN.  The modems will connect automatically in a few");
  Say("seconds.  DO NOT hit any other keys until you see that the modems have");
  Say("connected.");
}

void AnnounceTheCall() {
  doorkit::ClearScreen();
  doorkit::WriteText(Bg::kBlack, Fg::kYellow, false, BbsName());
  Say(" is now ready to call your modem.");
  doorkit::NewLine();
  if (!ShowSysopScreen("precall.txt")) ExplainTheCallback();
  PressAnyKey();
  doorkit::ClearScreen();
  Say("Now the system is going to hang up.");
  doorkit::NewLine();
  Say("This is your last chance to stop the BBS from calling you.");
  doorkit::NewLine();
}

// True when the caller says the modem can answer, at once or after the explanation.
bool CallerCanAnswer() {
  if (doorkit::AskYesNo("Do you understand how to make your modem answer when the BBS calls? (Y/n)", Fg::kCyan) != 'N')
    return true;
  if (!ShowSysopScreen("explain.txt")) ExplainAnswering();
  doorkit::NewLine();  // after the sysop's text as after the built-in one
  return doorkit::AskYesNo("Do you now understand how make your modem answer when the BBS calls?", Fg::kCyan) != 'N';
}

// A caller who cannot take the call is not called; with LogOffTwit also hung up on.
void SendAwayUncalled() {
  Say("Aborting...  You will have to leave the System Operator a message");
  Say("             and wait until you have been validated.");
  doorkit::NewLine();
  PressAnyKey();
  if (Config().LogOffTwit) doorkit::HangUp();
}

[[noreturn]] void GiveUpCalling() {
  doorkit::NewLine();
  Say("Didn't reconnect with caller in " + std::to_string(Config().RedialCount) + " tries, exiting.");
  WriteLog("Didn't reconnected caller");
  doorkit::NewLine();
  doorkit::HangUp();
}

void GreetOnTheNewCall() {
  doorkit::PurgeComBuffers();
  doorkit::SetColor(Bg::kBlack, Fg::kCyan, false);
  doorkit::ClearScreen();
  for (int i = 0; i < 4; ++i) doorkit::NewLine();
  PressAnyKey();  // the caller's key comes before anything else is shown
  SayText("This is the Velmora Callback Verification Door calling ");
  doorkit::WriteLine(Bg::kBlack, Fg::kYellow, false, CallerName());
  SayText("from ");
  doorkit::WriteText(Bg::kBlack, Fg::kLightCyan, false, BbsName());
  SayText(" in ");
  doorkit::WriteLine(Bg::kBlack, Fg::kYellow, false, Config().BbsLocation);
  doorkit::NewLine();
}

// One password prompt; true when the typed password is the caller's. Both sides are compared in
// upper case: the stored CRC is that of the upper-case password.
bool AskPassword() {
  SayText("Please enter your ");
  doorkit::WriteText(Bg::kBlack, Fg::kYellow, false, BbsName());
  SayText(" password : ");
  doorkit::SetColor(Bg::kBlue, Fg::kWhite, false);
  const std::string typed = doorkit::ReadLine("X", 1, kPasswordMax);
  doorkit::NewLine();
  doorkit::SetColor(Bg::kBlack, Fg::kLightGrey, false);
  return PasswordMatches(typed);
}

// PasswordTries 0 never runs out: the caller is asked until the password is right or the
// session ends through the kit's limits.
bool PasswordKnown() {
  const int tries = Config().PasswordTries;
  for (int attempts = 1;; ++attempts) {
    if (AskPassword()) return true;
    if (attempts == tries) return false;
  }
}

[[noreturn]] void RefuseStranger() {
  doorkit::ClearScreen();
  Say("Either you forgot your password or you are not who the system was calling.");
  doorkit::NewLine();
  SayText("For ");
  doorkit::WriteText(Bg::kBlack, Fg::kLightCyan, false, doorkit::UpperStr(BbsName()) + "'s");
  Say(" user security we now bid you goodbye!");
  WriteLog("User didn't know password");
  PostNotice("FAILPW.MSG", "");
  platform::Halt(exit_code::kFailedPassword);
}

// The number goes into TELVER.OK and the upgrade into the drop files before anything more is
// sent: every write to the caller can end the program (a lost carrier, the time limit), and a
// caller listed as called back but left without the upgrade could never try again while the
// duplicate check is on.
void RecordVerification() {
  const config::CallbackConfig& config = Config();
  WriteLog(CallerName() + " logged back on");
  AddToOkList(Door().ScreenedNumber);
  if (!config.UpdateSecurity) {
    WriteLog("Security and flags not updated");
    return;
  }
  RaiseAccess(config.ValidatedSecurity, config.ValidatedSubDays);
  WriteLog(UpgradeLogText(config.ValidatedSubDays != 0));
}

void TellVerified() {
  doorkit::NewLine();
  SayText("Welcome back to ");
  doorkit::WriteText(Bg::kBlack, Fg::kYellow, false, doorkit::UpperStr(BbsName()));
  SayText(", ");
  doorkit::WriteLine(Bg::kBlack, Fg::kLightCyan, false, doorkit::ProperName(doorkit::Session().CallerFirstName));
  doorkit::NewLine();
  if (Config().UpdateSecurity) {
    Say("Standby while your Security level is raised....");
    DropTypeAhead();
    doorkit::NewLine();
    Say("Your security level has been raised.");
    return;
  }
  Say("You have successfully completed the Callback verification but the sysop");
  Say("has choosen not to grant security updates.");
  doorkit::NewLine();
  Say("You will have to wait for him/her to update your access.");
  doorkit::NewLine();
  doorkit::WriteLine(Bg::kBlack, Fg::kLightCyan, false, "Thanks for using the Velmora Callback Verifier.");
  doorkit::NewLine();
}

// The record line of TELVER.OK: number, date, time and the caller's name.
std::string OkListRecord(std::string_view number) {
  return std::string(number) + " " + doorkit::DateStr() + " " + doorkit::TimeStr() + " " + CallerName();
}

void ExplainHangUp() {
  doorkit::WriteLine(Bg::kBlack, Fg::kYellow, false,
                     "The callback verifier has been configured to hangup once the verification");
  doorkit::WriteLine(Bg::kBlack, Fg::kYellow, false, "is complete to keep the sysop's phone bill costs down.");
  doorkit::NewLine();
}

void SayAccess() {
  Say(Config().UpdateSecurity ? "Your access has been raised.  Feel free to call back soon.  Enjoy the BBS."
                              : "Please wait 24-48 hours for the sysop to validate you for furthur access.");
}

// Hangs up on a verified caller where the sysop wants it, or returns the caller to the board.
void FinishVerifiedCall() {
  const config::CallbackConfig& config = Config();
  const DoorState& door = Door();
  if (config.HangupAfterLocal && door.IsLocalCall) {
    if (!ShowSysopScreen("lochang.txt")) ExplainHangUp();
    SayAccess();
    doorkit::NewLine();
    DropTypeAhead();
    doorkit::HangUp();
  }
  if (config.HangupAfterLd && !door.IsLocalCall) {
    if (!ShowSysopScreen("ldhang.txt")) ExplainHangUp();
    SayAccess();
    doorkit::NewLine();
    AddToOkList(OkListRecord(door.CallbackNumber.Text()));
    DropTypeAhead();
    doorkit::HangUp();
  }
  // Padded, never cut: a longer number stays whole.
  std::string number = door.CallbackNumber.Text();
  if (number.size() < kOkListNumberWidth) number.resize(kOkListNumberWidth, ' ');
  AddToOkList(OkListRecord(number));
  PostNotice("VERIFIED.MSG", "");
  PostNotice("WELCOME.MSG", "");
}

}  // namespace

void VerifyCaller() {
  Door().Reconnected = false;
  AnnounceTheCall();
  if (!CallerCanAnswer()) {
    SendAwayUncalled();
    return;
  }
  PressAnyKey();
  RequireUpgradeWritable();
  CallBack();
  if (!Door().Reconnected) GiveUpCalling();
  GreetOnTheNewCall();
  if (!PasswordKnown()) RefuseStranger();
  RecordVerification();
  TellVerified();
  FinishVerifiedCall();
}

}  // namespace door
