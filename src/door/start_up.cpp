#include "door/start_up.h"

#include "door/activity_log.h"
#include "door/command_line.h"
#include "door/door_state.h"
#include "door/exit_codes.h"
#include "door/exit_texts.h"
#include "door/flow.h"
#include "door/host_drop_files.h"
#include "door/hot_keys.h"
#include "door/notices.h"
#include "door/trapexit.h"
#include "doorkit/devices.h"
#include "doorkit/drop_conversion.h"
#include "doorkit/drop_files.h"
#include "doorkit/environment.h"
#include "doorkit/fossil.h"
#include "doorkit/output.h"
#include "doorkit/session.h"
#include "doorkit/strings.h"
#include "doorkit/terminal_setup.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/local_console.h"
#include "platform/run_error.h"

namespace door {
namespace {

using platform::Bg;
using platform::Fg;

constexpr int kMinimumStartMinutes = 10;

void SetDoorDefaults() {
  ResetDoor();
  doorkit::DoorSession& s = doorkit::Session();
  // Standard output already goes through the console, where colour sequences are interpreted.
  s.ProgramName = Door().ProgramNameText;
  s.OnExit = Trapexit;
  s.OnDropFileRefused = [](const std::string& reason) { WriteLog(reason); };
  s.ExitInfoBased = true;
  s.RaxitCheck = false;
  s.CheckOnlineMessages = false;
  s.MultiNode = false;
  s.NodeText = "01";
}

// Without a caller there is nothing to verify; with /DEBUG the flow runs on the local screen.
void LeaveWhenLocal() {
  if (!doorkit::Session().LocalMode) return;
  ShowBanner();
  doorkit::LocalWrite(Bg::kBlack, Fg::kYellow, false, "\xFE Local Mode - Exiting");
  doorkit::KitClock().Sleep(2000);
  if (!Door().DebugSwitch) platform::Halt(exit_code::kNormal);
}

// Every caller starts the flow with at least ten minutes, the missing ones given in one time
// adjustment. A time left that reads negative (a DORINFO value above 32767) counts as none, so the
// top-up is never more than ten minutes and the time limit in the drop file cannot wrap.
void TopUpTime() {
  doorkit::DoorSession& s = doorkit::Session();
  if (s.TimeLeft < 0) s.TimeLeft = 0;
  if (s.TimeLeft < kMinimumStartMinutes) doorkit::AddMinutes(static_cast<std::int16_t>(kMinimumStartMinutes - s.TimeLeft));
}

// A board may start the door under any TERM; the caller's session runs the same without the
// local screen, and the sysop finds why in the log.
void LogHeadlessScreen() {
  if (!doorkit::ConsoleNote().empty()) WriteLog(doorkit::ConsoleNote());
  if (const std::string problem = doorkit::LocalScreenProblem(); !problem.empty())
    WriteLog("Local screen not shown: " + problem);
}

// Temporary files that a run killed in the middle of a rewrite left in the directories the door
// rewrites files in: the program directory and the drop files'.
void RemoveLeftoverTemporaryFiles() {
  const doorkit::DoorSession& s = doorkit::Session();
  for (const std::string& dir : {s.ProgramDir, s.DropDir.empty() ? std::string(".") : s.DropDir}) {
    for (const std::string& name : platform::RemoveStaleTemporaryFiles(platform::ResolveName(dir).path))
      WriteLog("Removed " + name + ", a temporary file of an ended run");
  }
}

// The refusal names the device and why it did not open, on the local screen and in the log; the
// exit code stays 0, as for a system without the driver.
void RequireFossil() {
  if (doorkit::FossilInstalled()) return;
  const std::string why = doorkit::FossilFailure();
  doorkit::WriteLastingLocalText(FossilRequiredMessage(why));
  WriteLog(FossilRequiredLogText(why));
  platform::Halt(exit_code::kNormal);
}

}  // namespace

void StartDoor(const std::vector<std::string>& args) {
  SetDoorDefaults();
  ParseCommandLine(args);
  if (doorkit::Session().ExitInfoBased) doorkit::ConvertDropFileIn();
  doorkit::GetDorinfo(doorkit::Session().NodeText, "");
  // After the drop file, which may name the node of the log.
  LogHeadlessScreen();
  RemoveLeftoverTemporaryFiles();
  CheckHostDropFile();
  InstallHotKeys();
  LeaveWhenLocal();
  TopUpTime();
  RequireFossil();
  doorkit::SetColor(Bg::kBlack, Fg::kLightGrey, false);
  doorkit::Session().StatusLineOn = true;
  ShowBanner();
}

void RunMainSequence() {
  EntryChecks();
  RequirePasswordToCheck();
  SelectNumber();
  if (Door().QuitRequested) UserAbort("User Quit Without Attempting Callback");
  ConfirmNumber();
  VerifyCaller();
}

void RunTelver(const std::vector<std::string>& args) {
  // The exit routine is in place from the kit's first step, so an end there (a RASEM naming a
  // directory that is not there) is logged like any other.
  doorkit::StartKit([&args] { doorkit::StartTerminal(DropFileLineDescriptors(args)); }, Trapexit);
  StartDoor(args);
  RunMainSequence();
}

void ShowBanner() {
  doorkit::ClearScreen();
  auto bannerLine = [](Fg fg, std::string_view text) {
    doorkit::WriteLine(Bg::kRed, fg, false, doorkit::CenterStr(text, 78, true));
  };
  bannerLine(Fg::kWhite, doorkit::Session().BbsName);
  bannerLine(Fg::kWhite, "Velmora Software CallBack Verification V1.00");
  bannerLine(Fg::kLightGrey, "Compiled On March 16, 1993");
  doorkit::NewLine();
}

}  // namespace door
