#include "door/callback.h"

#include <cstring>
#include <string>
#include <string_view>

#include "door/activity_log.h"
#include "door/dialable_number.h"
#include "door/door_state.h"
#include "door/exit_codes.h"
#include "door/modem.h"
#include "door/notices.h"
#include "doorkit/debug_log.h"
#include "doorkit/devices.h"
#include "doorkit/fossil.h"
#include "doorkit/output.h"
#include "doorkit/session.h"
#include "doorkit/time_keeping.h"
#include "platform/clock.h"
#include "platform/line_settings.h"
#include "platform/run_error.h"
#include "platform/serial_port.h"
#include "platform/uucp_lock.h"

namespace door {
namespace {

using platform::Bg;
using platform::Fg;

constexpr int kSecondsPerDay = 86400;
constexpr int kSettleMs = 1000;
constexpr int kRedialStepMs = 500;

bool Contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

int SecondsSinceMidnight() {
  const platform::DateTime now = doorkit::KitClock().Now();
  return (now.hour * 60 + now.minute) * 60 + now.second;
}

// Seconds since `start` (seconds since midnight); a dial before midnight goes on counting after it.
int SecondsSince(int start) {
  int now = SecondsSinceMidnight();
  if (now < start) now += kSecondsPerDay;
  return now - start;
}

// Nothing the caller supplied reaches the modem unless it is a phone number; the number dialogue
// refuses such numbers already, so this is the last guard before the dial command is built. The
// caller, still on the first call, is told, and the refusal ends as the door's other refusals of
// a callback do. Only the caller's part is checked: the sysop's prefixes may hold anything, "|"
// included.
void RefuseUndialableNumber() {
  const CallbackNumberParts& parts = Door().CallbackNumber;
  if (IsDialableNumber(parts.CallersPart())) return;
  const std::string number = parts.Text();
  doorkit::LocalWriteLine(Bg::kBlack, Fg::kLightRed, false, "Not a phone number, not dialled: " + number);
  doorkit::WriteLine(Bg::kBlack, Fg::kCyan, false, "That phone number cannot be dialled.");
  WriteLog("Refused to dial " + number + " - not a phone number");
  UserAbort("Phone Number Not Dialable");
}

// A line that another program holds (another node dialling out, the sysop's terminal program)
// is not dialled on: the door's commands would go into that program's call. Its UUCP lock tells;
// a lock file the door may not read is taken as held, since its owner cannot be told.
void RefuseLockedLine() {
  const platform::SerialPort* line = doorkit::KitDevices().port;
  const std::string device = line != nullptr ? line->DeviceName() : std::string();
  if (device.empty()) return;
  const platform::LineLockCheck check =
      platform::CheckLineLocks(device, platform::LineSettingsFromEnvironment().lockDir);
  for (const std::string& note : check.passedOver) doorkit::DebugLog(note);
  if (!check.foreign) return;
  const platform::LineLock& lock = *check.foreign;
  const std::string text =
      lock.pid > 0 ? "Line " + device + " in use by process " + std::to_string(lock.pid) + " - not dialled"
                   : "Line " + device + " locked, lock file unreadable (" + std::strerror(lock.readError) +
                         ") - not dialled";
  doorkit::LocalWriteLine(Bg::kRed, Fg::kYellow, false, " " + text + " ");
  doorkit::LocalWriteLine(Bg::kBlack, Fg::kLightGrey, false, "Lock file: " + lock.file);
  WriteLog(text);
  WriteLog("Lock file: " + lock.file);
  platform::Halt(exit_code::kModemProblem);
}

constexpr std::string_view kOnHook = "ATH0|";

// One command to the modem and its OK.
void Command(std::string_view modemString) {
  ModemSend(modemString);
  WaitModemOk();
  if (modemString == kOnHook) Door().Modem = ModemState::kOnHook;
}

void Settle() { doorkit::KitClock().Sleep(kSettleMs); }

void HangUpCaller() {
  // From here on every way out leaves the modem on hook; until its ATH0 is answered the first
  // call may still be up.
  Door().Modem = ModemState::kMayBeOnline;
  WriteLog("Hanging up the modem");
  doorkit::LocalWriteLine(Bg::kBlack, Fg::kLightMagenta, false, "Lowering DTR ");
  doorkit::SetDtr(false);
  Settle();
  doorkit::LocalWriteLine(Bg::kBlack, Fg::kLightMagenta, false, "Raising DTR ");
  doorkit::SetDtr(true);
  CheckLocalAbort();
  doorkit::WriteLine(Bg::kBlack, Fg::kYellow, false, "Hanging up the modem - ");
  Command(kOnHook);
  Settle();
}

void InitialiseModem() {
  std::string& init = Door().Config.ModemInit;
  doorkit::ClearScreen();
  CheckLocalAbort();
  doorkit::LocalWrite(Bg::kBlack, Fg::kYellow, false, "Initializing the Modem - ");
  if (!init.ends_with('|')) init += '|';
  doorkit::LocalWriteLine(Bg::kBlack, Fg::kLightMagenta, false, init.substr(0, init.size() - 1));
  Command(init);
  CheckLocalAbort();
  Settle();
  CheckLocalAbort();
}

void ShowTry() {
  const DoorState& door = Door();
  doorkit::LocalWrite(Bg::kBlack, Fg::kCyan, false, "Try ");
  doorkit::LocalWrite(Bg::kBlack, Fg::kLightCyan, false, std::to_string(door.DialTry));
  doorkit::LocalWrite(Bg::kBlack, Fg::kCyan, false, " of ");
  doorkit::LocalWriteLine(Bg::kBlack, Fg::kLightCyan, false, std::to_string(door.Config.RedialCount));
  CheckLocalAbort();
}

// Off hook and on again, which clears whatever the line was doing before the dial.
void CycleHook() {
  doorkit::LocalWriteLine(Bg::kBlack, Fg::kYellow, false, "Taking Modem OFF hook");
  Command("ATH1|");
  Settle();
  CheckLocalAbort();
  doorkit::LocalWriteLine(Bg::kBlack, Fg::kYellow, false, "Putting modem ON hook");
  Command(kOnHook);
  Settle();
  CheckLocalAbort();
}

// Results after which the modem has given up the dial. Modems of the V.34 and V.90 era add
// "NO ANSWER" (the far end rang out), "DELAYED" and "BLACKLISTED" (dialling of the number is
// held off by the modem's own rules) to the Hayes words; without them the door would wait out the
// carrier wait for a dial that has ended. "CARRIER 28800", "PROTOCOL: ..." and "COMPRESSION: ..."
// come before a CONNECT and end nothing.
bool IsFinalResult(std::string_view result) {
  for (std::string_view word :
       {"VOICE", "BUSY", "RING", "NO CARRIER", "ERROR", "NO DIAL", "NO ANSWER", "DELAYED", "BLACKLISTED"})
    if (Contains(result, word)) return true;
  return false;
}

// The called-back caller's modem answered: the new call is the session's line.
void TakeCall(const std::string& result) {
  doorkit::DoorSession& session = doorkit::Session();
  session.LocalMode = false;
  Door().Reconnected = true;
  Door().Modem = ModemState::kNotOurs;  // the verified caller's call: its ends are the board's
  WriteLog("Reconnected with a modem");
  session.IgnoreCarrier = false;
  doorkit::LocalWrite(Bg::kBlack, Fg::kYellow, false, "Modem returned - ");
  doorkit::LocalWriteLine(Bg::kBlack, Fg::kLightMagenta, false, result);
}

// Dials and waits for the results; returns the last one. A CONNECT makes the new call the
// session's line.
std::string Dial() {
  DoorState& door = Door();
  const std::string number = door.CallbackNumber.Text();
  doorkit::LocalWrite(Bg::kBlack, Fg::kYellow, false, "Dialing ");
  doorkit::LocalWriteLine(Bg::kBlack, Fg::kLightMagenta, false, number);
  door.Modem = ModemState::kMayBeOnline;
  ModemSend(door.Config.DialPrefix + number + "|");
  const int dialStart = SecondsSinceMidnight();
  WriteLog("Dialed " + door.Config.DialPrefix + number);
  for (;;) {
    CheckLocalAbort();
    const std::string result = WaitDialResult();
    if (Contains(result, "CONNECT")) {
      TakeCall(result);
      return result;
    }
    if (IsFinalResult(result)) {
      door.Modem = ModemState::kCommandMode;
      doorkit::LocalWriteLine(Bg::kBlack, Fg::kYellow, false, "");
      return result;
    }
    if (SecondsSince(dialStart) > door.Config.CarrierWaitSecs) {
      // The modem is still dialling (its own dial time-out may well be longer than the carrier
      // wait): end the dial before the next command, whose first character would end it anyway
      // and leave the rest of that command lost. The caller may answer in that very moment.
      const std::string giveUp =
          "No answer in " + std::to_string(door.Config.CarrierWaitSecs) + " seconds - dial ended";
      doorkit::LocalWriteLine(Bg::kBlack, Fg::kYellow, false, giveUp);
      WriteLog(giveUp);
      const std::string lastWord = EndDial();
      if (!Contains(lastWord, "CONNECT")) {
        door.Modem = ModemState::kCommandMode;
        return result;
      }
      TakeCall(lastWord);
      return lastWord;
    }
  }
}

// Between two attempts the wait goes in half-second steps, each open to Esc. The count is not
// held in a byte, so a delay above 127 seconds is waited in full.
void WaitBeforeRedial() {
  const int delaySecs = Door().Config.RedialDelaySecs;
  doorkit::LocalWriteLine(Bg::kBlack, Fg::kWhite, false,
                          "Waiting " + std::to_string(delaySecs) + " seconds before trying again.");
  for (int step = 0; step < 2 * delaySecs; ++step) {
    doorkit::KitClock().Sleep(kRedialStepMs);
    doorkit::DoorTick();
    CheckLocalAbort();
  }
  doorkit::LocalWriteLine(Bg::kBlack, Fg::kWhite, false, "Ready for next attempt");
}

void AfterFailedAttempt() {
  const DoorState& door = Door();
  WriteLog("Try " + std::to_string(door.DialTry) + " was unsuccessful");
  doorkit::NewLine();
  Command("ATH1|");
  Settle();
  CheckLocalAbort();
  if (door.DialTry < door.Config.RedialCount) WaitBeforeRedial();
  Command(kOnHook);
}

}  // namespace

void CallBack() {
  DoorState& door = Door();
  doorkit::DoorSession& session = doorkit::Session();
  RefuseUndialableNumber();
  RefuseLockedLine();
  doorkit::DrainComOutput();  // the caller's last screen goes out whole before the purge below
  doorkit::ClearScreen();
  door.Reconnected = false;
  door.DialTry = 1;
  session.LocalMode = true;
  PurgeModemLine();
  session.IgnoreCarrier = true;
  ReinitialiseModemPort();
  HangUpCaller();
  do {
    InitialiseModem();
    ShowTry();
    CycleHook();
    const std::string result = Dial();
    if (door.Reconnected) return;
    AfterFailedAttempt();
    // A missing dial tone or an incoming ring is no attempt at the caller's modem.
    if (!Contains(result, "NO DIAL") && !Contains(result, "RING")) ++door.DialTry;
  } while (door.DialTry <= door.Config.RedialCount);
  doorkit::ClearScreen();
}

}  // namespace door
