#include "door/start_up.h"

#include "door/activity_log.h"
#include "door/command_line.h"
#include "door/door_state.h"
#include "door/exit_codes.h"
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
#include "platform/local_console.h"
#include "platform/run_error.h"

namespace door {
namespace {

constexpr int kMinimumStartMinutes = 10;

void SetDoorDefaults() {
  ResetDoor();
  doorkit::DoorSession& s = doorkit::Session();
  // Standard output already goes through the console, where colour sequences are interpreted.
  s.ProgramName = Door().ProgramNameText;
  s.OnExit = Trapexit;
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
  doorkit::LocalWrite(0, 14, false, "\xFE Local Mode - Exiting");
  doorkit::KitClock().Sleep(2000);
  if (!Door().DebugSwitch) platform::Halt(exit_code::kNormal);
}

// Every caller starts the flow with at least ten minutes, given one at a time as the drop files
// record them.
void TopUpTime() {
  const int missing = kMinimumStartMinutes - doorkit::Session().TimeLeft;
  for (int i = 0; i < missing && doorkit::Session().TimeLeft < kMinimumStartMinutes; ++i) doorkit::AddMinutes(1);
}

void RequireFossil() {
  if (doorkit::FossilInstalled()) return;
  doorkit::KitConsole().Write("\a\xFE A fossil driver is required to run this door.\r\n");
  if (const std::string problem = doorkit::FossilProblem(); !problem.empty()) {
    doorkit::KitConsole().Write("\xFE " + problem + "\r\n");
    WriteLog("Serial port not usable: " + problem);
  }
  platform::Halt(exit_code::kNormal);
}

}  // namespace

void StartDoor(const std::vector<std::string>& args) {
  SetDoorDefaults();
  ParseCommandLine(args);
  if (doorkit::Session().ExitInfoBased) doorkit::ConvertDropFileIn();
  doorkit::GetDorinfo(doorkit::Session().NodeText, "");
  // After the drop file, which may name the node of the log.
  if (!doorkit::ConsoleNote().empty()) WriteLog(doorkit::ConsoleNote());
  CheckHostDropFile();
  InstallHotKeys();
  LeaveWhenLocal();
  TopUpTime();
  RequireFossil();
  doorkit::SetColor(0, 7, false);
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
  doorkit::StartKit([&args] { doorkit::StartTerminal(DropFileLineDescriptors(args)); });
  StartDoor(args);
  RunMainSequence();
}

void ShowBanner() {
  doorkit::ClearScreen();
  auto bannerLine = [](int fg, std::string_view text) { doorkit::WriteLine(4, fg, false, doorkit::CenterStr(text, 78, true)); };
  bannerLine(15, doorkit::Session().BbsName);
  bannerLine(15, "Velmora Software CallBack Verification V1.00");
  bannerLine(7, "Compiled On March 16, 1993");
  doorkit::NewLine();
}

}  // namespace door
