/*
 * Sets up the state a door start would have, then passes one report and one context through the
 * steps in table order. That order matters: a step such as the line check reads the caller from
 * the context and reports nothing when it is absent. Steps return nothing, so the exit code rests
 * on the verdicts they reported.
 */
#include "door/check_mode.h"

#include <algorithm>

#include "door/check_report.h"
#include "door/check_steps.h"
#include "door/command_line.h"
#include "door/door_state.h"
#include "doorkit/session.h"
#include "platform/process.h"

namespace door {
namespace {

// The steps in the order the door meets what they look at.
constexpr CheckStep kSteps[] = {
    CheckProgramDirStep,  CheckConfigStep,  CheckListsStep,    CheckScreensStep,
    CheckDropFilesStep,   CheckNoticesStep, CheckFeaturesStep, CheckUsersFileStep,
    CheckMessageBaseStep, CheckLineStep,    CheckConsoleStep,
};

// Matches exactly, case included, unlike ParseCommandLine, so "--CHECK" does not count.
bool HasArg(const std::vector<std::string>& args, std::string_view wanted) {
  return std::find(args.begin(), args.end(), wanted) != args.end();
}

}  // namespace

bool CheckRequested(const std::vector<std::string>& args) {
  return HasArg(args, kCheckSwitch) || ModemCheckRequested(args);
}

bool ModemCheckRequested(const std::vector<std::string>& args) { return HasArg(args, kCheckModemSwitch); }

int RunCheck(const std::vector<std::string>& args, std::FILE* out) {
  CheckReport report(out);
  ResetDoor();
  doorkit::ResetSession();
  doorkit::DoorSession& s = doorkit::Session();
  s.ExitInfoBased = true;
  ParseCommandLine(args);
  // Must stay after the parsing, because /DEBUG turns this flag on.
  s.DebugEnabled = false;  // the check writes no debug log either
  s.ProgramDir = platform::ProgramDir();
  CheckContext context;
  context.checkModem = ModemCheckRequested(args);
  for (const CheckStep step : kSteps) step(report, context);
  return report.ExitCode();
}

}  // namespace door
