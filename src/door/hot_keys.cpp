#include "door/hot_keys.h"

#include <string>

#include "door/exit_codes.h"
#include "doorkit/chat.h"
#include "doorkit/devices.h"
#include "doorkit/drop_files.h"
#include "doorkit/fossil.h"
#include "doorkit/output.h"
#include "doorkit/session.h"
#include "doorkit/status_line.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "platform/local_console.h"
#include "platform/process.h"
#include "platform/run_error.h"

namespace door {
namespace {

using platform::Bg;
using platform::Fg;

}  // namespace

void InstallHotKeys() {
  auto& keys = doorkit::Session().SysopKeys;
  keys[0] = {doorkit::ExtendedKeyCode(platform::scan::kAltH), HangUpKey};
  keys[1] = {doorkit::ExtendedKeyCode(platform::scan::kAltR), ReturnToBbsKey};
  keys[2] = {doorkit::ExtendedKeyCode(platform::scan::kAltC), ChatKey};
  keys[3] = {doorkit::ExtendedKeyCode(platform::scan::kUp), AddMinuteKey};
  keys[4] = {doorkit::ExtendedKeyCode(platform::scan::kDown), SubtractMinuteKey};
  keys[5] = {doorkit::ExtendedKeyCode(platform::scan::kAltJ), ShellKey};
  doorkit::Session().SysopKeysOn = true;
}

void HangUpKey() {
  // While the door dials the session is local: there is no caller to hang up on.
  if (doorkit::Session().LocalMode) platform::Halt(exit_code::kNormal);
  doorkit::DiscardQueuedOutput();  // the rest of a display would keep the caller on the line
  doorkit::NewLine();
  doorkit::LocalWriteLine(Bg::kBlack, Fg::kYellow, false, " Hanging Up on User!! ");
  doorkit::HangUp();
}

void ReturnToBbsKey() {
  doorkit::NewLine();
  doorkit::LocalWriteLine(Bg::kBlack, Fg::kYellow, false, " Returning User To BBS! ");
  platform::Halt(exit_code::kNormal);
}

void ChatKey() { doorkit::SysopChat(); }

void AddMinuteKey() { doorkit::AddMinutes(1); }

void SubtractMinuteKey() { doorkit::SubtractMinutes(1); }

void ShellKey() {
  doorkit::NewLine();
  doorkit::WriteLine(Bg::kBlack, Fg::kWhite, false, "Please wait... SysOp Exiting to DOS ");
  platform::LocalConsole& local = doorkit::KitConsole();
  local.Write("\x1b[2J");  // the console driver's clear of the local screen
  local.Write("Type \"EXIT\" to return to RemoteAccess Sandglass...\r\n");
  if (platform::RunCommandInterpreter() < 0)
    doorkit::LocalWriteLine(Bg::kBlack, Fg::kLightRed, false, "Cannot run " + platform::CommandInterpreter());
  doorkit::NewLine();
  doorkit::WriteLine(Bg::kBlack, Fg::kWhite, false, " Thank you for Waiting... ");
  doorkit::DrawStatusLine();
}

}  // namespace door
