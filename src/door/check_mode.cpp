#include "door/check_mode.h"

#include <algorithm>
#include <cstdio>

#include "door/check_caller.h"
#include "door/check_console.h"
#include "door/check_files.h"
#include "door/check_report.h"
#include "door/command_line.h"
#include "door/door_state.h"
#include "doorkit/devices.h"
#include "doorkit/environment.h"
#include "doorkit/session.h"
#include "platform/clock.h"
#include "platform/local_console.h"
#include "platform/process.h"

namespace door {
namespace {

struct CheckStep {
  const char* item;  // names the step when the door would end inside it
  Verdicts (*check)(CheckContext&);
};

// RASEM is read at the kit's start; a directory it names that is not there ends the door.
Verdicts CheckSemaphoreDir(CheckContext&) {
  const std::string setting = platform::GetEnv("RASEM");
  if (setting.empty()) return {Ok("RASEM", "not set")};
  return {Ok("RASEM", doorkit::NormalizeDir(setting))};
}

// In the order the door meets them at a start.
constexpr CheckStep kSteps[] = {
    {"program directory", CheckProgramDir},
    {"console", CheckConsole},
    {"RASEM", CheckSemaphoreDir},
    {"drop file", CheckDropFiles},
    {"board type", CheckBoardType},
    {"TELVER.CFG", CheckConfiguration},
    {"number lists", CheckNumberLists},
};

bool HasArg(const std::vector<std::string>& args, std::string_view wanted) {
  return std::find(args.begin(), args.end(), wanted) != args.end();
}

// The session as the door's start leaves it, with the kit's devices replaced by ones that show
// nothing and never wait: the readers' messages for the caller and their pauses stay out of the
// report, and no debug log is written, whatever ZQ_DEBUG or /DEBUG say.
void PrepareSession(const std::vector<std::string>& args) {
  ResetDoor();
  doorkit::ResetSession();
  doorkit::Session().ProgramDir = platform::ProgramDir();
  ParseCommandLine(args);
  doorkit::Session().DebugEnabled = false;
}

}  // namespace

bool CheckModeAsked(const std::vector<std::string>& args) {
  return HasArg(args, kCheckSwitch) || HasArg(args, kCheckModemSwitch);
}

int RunCheckMode(const std::vector<std::string>& args) {
  platform::ModelConsole unseen;
  platform::FakeClock noWaits;
  doorkit::KitDevices().console = &unseen;
  doorkit::KitDevices().clock = &noWaits;
  PrepareSession(args);
  CheckContext context;
  context.checkModem = HasArg(args, kCheckModemSwitch);
  Verdicts all;
  for (const CheckStep& step : kSteps) {
    for (const Verdict& verdict : Guarded(step.item, [&] { return step.check(context); })) {
      std::printf("%s\n", ReportLine(verdict).c_str());
      all.push_back(verdict);
    }
  }
  const int code = CheckExitCode(all);
  static constexpr const char* kSummary[] = {"all in order", "the door runs, with something off or skipped",
                                             "the door would not run"};
  std::printf("%s\n", kSummary[code]);
  std::fflush(stdout);
  doorkit::KitDevices() = {};
  return code;
}

}  // namespace door
