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
  using doorkit::DuringDisplay;
  using doorkit::ExtendedKeyCode;
  namespace scan = platform::scan;
  // While a file is shown, the chat and the shell first end the display: neither the chat's text
  // nor the shell may come in the middle of the file.
  auto& keys = doorkit::Session().SysopKeys;
  keys[0] = {ExtendedKeyCode(scan::kAltH), HangUpKey, DuringDisplay::kActs};
  keys[1] = {ExtendedKeyCode(scan::kAltR), ReturnToBbsKey, DuringDisplay::kActs};
  keys[2] = {ExtendedKeyCode(scan::kAltC), ChatKey, DuringDisplay::kEndsDisplay};
  keys[3] = {ExtendedKeyCode(scan::kUp), AddMinuteKey, DuringDisplay::kActs};
  keys[4] = {ExtendedKeyCode(scan::kDown), SubtractMinuteKey, DuringDisplay::kActs};
  keys[5] = {ExtendedKeyCode(scan::kAltJ), ShellKey, DuringDisplay::kEndsDisplay};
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
  // HangUp is not called here, unlike in HangUpKey: the door just ends with the normal exit code.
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
  // A negative result means the interpreter could not be run. The sysop is told, and the steps
  // below still follow, so the caller is not left at the wait message.
  if (platform::RunCommandInterpreter() < 0)
    doorkit::LocalWriteLine(Bg::kBlack, Fg::kLightRed, false, "Cannot run " + platform::CommandInterpreter());
  doorkit::NewLine();
  doorkit::WriteLine(Bg::kBlack, Fg::kWhite, false, " Thank you for Waiting... ");
  // The screen clear above also wiped the status line, so it is drawn again.
  doorkit::DrawStatusLine();
}

}  // namespace door
