#include "door/trapexit.h"

#include <optional>
#include <string>

#include "door/activity_log.h"
#include "door/door_state.h"
#include "door/error_log.h"
#include "door/exit_codes.h"
#include "door/exit_texts.h"
#include "door/modem.h"
#include "doorkit/debug_log.h"
#include "doorkit/devices.h"
#include "doorkit/drop_conversion.h"
#include "doorkit/fossil.h"
#include "doorkit/output.h"
#include "doorkit/session.h"
#include "doorkit/strings.h"
#include "doorkit/terminal_setup.h"
#include "platform/clock.h"
#include "platform/local_console.h"
#include "platform/run_error.h"
#include "platform/signals.h"

namespace door {
namespace {

using platform::Bg;
using platform::Fg;

constexpr const char* kLineEnd = "\r\n";
// A bulletin-board host stops a door with SIGTERM; the end keeps Ctrl-Break's code 255, but the
// logs do not blame the sysop for it.
constexpr const char* kTerminatedBySystem = "Terminated by the system";
constexpr const char* kUpgradeStays = "The upgrade was written before the end: it stays";

// Standard output of the local console, kept in sight after the end; the caller sees none of it.
void ToLocalScreen(const std::string& text) { doorkit::WriteLastingLocalText(text); }

void ReportFault(int code, std::uint32_t site) {
  const std::string prefix = ErrorLinePrefix();
  const std::string where = platform::SiteText(site);
  const std::string errorText = prefix + ErrorText(code) + kLineEnd;
  ToLocalScreen(prefix + "Error : " + std::to_string(code) + " @ " + where + kLineEnd + errorText);
  AppendErrorLog(prefix + "Error : " + std::to_string(code) + " (" + where + ")" + kLineEnd + errorText);
}

// The cause names files, whose names come from outside: one line whatever they hold.
std::string CauseLine(const platform::EndCause& cause) {
  return ErrorLinePrefix() + doorkit::VisibleControls(CauseText(cause)) + kLineEnd;
}

// The reason of the end, and on a line of its own the cause where the program knows it.
std::string EndLines(const std::string& reason, const platform::EndCause& cause) {
  std::string lines = ErrorLinePrefix() + reason + kLineEnd;
  if (cause.Known()) lines += CauseLine(cause);
  return lines;
}

void ReportAbnormalEnd(int code, const std::string& reason, const platform::EndCause& cause) {
  const std::string lines = EndLines(reason, cause);
  // The ends from a lost carrier to a file-lock time-out (1 to 9) also go on the sysop's screen.
  if (code >= exit_code::kCarrierLost && code <= exit_code::kFileLockTimeout) ToLocalScreen(lines);
  AppendErrorLog(lines);
}

// A conversion back that failed makes the exit code 5, whatever ended the run; one that the way
// back without new disk space mended is noted where there is room and changes nothing.
void ReportConversionBack(const doorkit::ConversionBack& back, platform::ExitState& exit) {
  if (!back.problem.Known()) return;
  if (!back.failed) {
    TryAppendErrorLog(CauseLine(back.problem));
    return;
  }
  exit.code = exit_code::kExitInfoMissing;
  exit.faultSite.reset();
  ReportAbnormalEnd(exit.code, ExitReasonText(exit.code), back.problem);
}

// A signal that came since the kit last looked (after the last check of the run, or during the
// exit routine): the program ends as the signal asks, a hang-up signal as a lost carrier, so that
// nothing more goes to the caller. A run-time fault keeps its code. True when the end changed.
bool TakeSignal(platform::ExitState& exit) {
  const std::optional<platform::SignalEnd> signal = platform::PendingSignalExit();
  if (!signal || exit.faultSite) return false;
  exit.code = signal->exitCode;
  exit.terminatedBySystem = signal->terminated;
  exit.cause = {};
  if (signal->exitCode == platform::kSignalHangUpExit) doorkit::Session().LocalMode = true;
  return true;
}

// The log lines of an end that is no fault. A caller upgraded before a signal or a lost carrier
// ended the run keeps the upgrade, and the log says so.
void ReportEnd(const platform::ExitState& exit) {
  if (exit.terminatedBySystem) {
    WriteLog(kTerminatedBySystem);
    ReportAbnormalEnd(exit.code, kTerminatedBySystem, exit.cause);
  } else if (exit.code != exit_code::kNormal) {
    ReportAbnormalEnd(exit.code, ExitReasonText(exit.code), exit.cause);
  }
  const bool broken = exit.code == exit_code::kCarrierLost || exit.code == platform::kSignalBreakExit;
  if (broken && Door().UpgradeWritten) WriteLog(kUpgradeStays);
}

// What the exit code asks for at the end. The hang-up of 18 ends with its own code (10), as an
// end asked for inside the exit routine does, and the routine goes on to its last look.
void FinishEnd(platform::ExitState& exit) {
  try {
    ExitAction(exit.code);
    if (exit.code != exit_code::kNormal) doorkit::KitClock().Sleep(1000);
  } catch (const platform::ProgramEnd& end) {
    exit = platform::ExitState{end.code, std::nullopt, end.cause, end.terminatedBySystem};
  }
}

}  // namespace

void Trapexit() {
  platform::ExitState& exit = platform::ProgramExit();
  doorkit::DebugLog("Trapexit Begin");
  // First, so that the phone line is free again whatever follows.
  LeaveModemOnHook(exit.code == exit_code::kTransmitTimeout);
  TakeSignal(exit);
  doorkit::ConversionBack back;
  if (doorkit::Session().DropFileConverted)
    back = doorkit::ConvertDropFileBack();
  else
    doorkit::DebugLog("Not Converting Drop Files");
  const bool fault = exit.faultSite.has_value();
  if (fault) ReportFault(exit.code, *exit.faultSite);
  else ReportEnd(exit);
  exit.faultSite.reset();
  // After the run's own end, so that the error log holds both; a failure ends the run with 5 here,
  // before any action of the old code (the hang-up of 18 would replace it).
  ReportConversionBack(back, exit);
  if (!fault && !back.failed) FinishEnd(exit);
  // A signal during the exit routine changes only the exit code and the log lines: the routine's
  // work is done by now.
  if (TakeSignal(exit)) ReportEnd(exit);
}

void ExitAction(int code) {
  switch (code) {
    case exit_code::kNormal:
    case exit_code::kCarrierLost:
    case exit_code::kTimeLimit:
    case exit_code::kInactivity:
    case exit_code::kDirectoryError:
    case exit_code::kTransmitTimeout:
    case exit_code::kHangUp:
      ShowExitBanner();
      break;
    case exit_code::kSysopAttention:
      WriteLog("SYSOP Attention REQUIRED!");
      break;
    case exit_code::kModemProblem:
      WriteLog("Modem Problem!");
      break;
    case exit_code::kFailedPassword:
      WriteLog("Failed Password! Hanging Up On User");
      doorkit::HangUp();
    default:
      break;
  }
}

void ShowExitBanner() {
  constexpr std::string_view kTitle = "TELVER 1.00 - An Auto CallBack Verifier for Remote Access BBS ";
  const std::string returning = "Returning you to " + doorkit::Session().BbsName;
  doorkit::Session().StatusLineOn = false;
  doorkit::ClearScreen();
  doorkit::WriteLine(Bg::kRed, Fg::kWhite, false, doorkit::CenterStr(kTitle, 78, true));
  doorkit::WriteLine(Bg::kRed, Fg::kYellow, false, doorkit::CenterStr(returning, 78, true));
  doorkit::KeepOnLocalTerminal(std::string(kTitle) + "\r\n" + returning + "\r\n");
  doorkit::KitClock().Sleep(1000);
  // Colour 7 on black for the caller and the local screen alike, then one blank in it.
  doorkit::SetColor(Bg::kBlack, Fg::kLightGrey, false);
  doorkit::WriteText(Bg::kBlack, Fg::kLightGrey, false, " ");
}

}  // namespace door
