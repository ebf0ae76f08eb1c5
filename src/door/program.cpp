#include "door/program.h"

#include <cstdio>
#include <string>
#include <vector>

#include "door/check_mode.h"
#include "door/exit_codes.h"
#include "door/host_drop_files.h"
#include "door/program_dir_check.h"
#include "door/start_up.h"
#include "door/usage.h"
#include "doorkit/terminal_setup.h"
#include "doorkit/time_keeping.h"
#include "platform/info_request.h"
#include "platform/process.h"
#include "platform/run_error.h"
#include "platform/signals.h"

namespace door {

int TelverMain(int argc, char** argv) {
  if (const auto answered = platform::AnswerInfoRequest(argc, argv, TelverUsage(), TelverVersion())) return *answered;
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  doorkit::KeepStandardErrorOffTheLine(DropFileLineDescriptors(args));
  platform::RecordInvocation(argc > 0 ? argv[0] : "");
  // The check looks at everything and starts nothing: no terminal, no signal handlers, no exit
  // routine, no clean-up of the start.
  if (CheckRequested(args)) return RunCheck(args, stdout);
  if (!ProgramDirUsable(platform::ProgramDir(), ZQ_INSTALL_BINDIR)) return exit_code::kProgramDirNotWritable;
  platform::InstallSignalHandlers();
  const platform::ExitState end = platform::RunToExit([&args] { RunTelver(args); }, doorkit::KitExitHandler);
  doorkit::StopTerminal();
  // A fault that the exit routine did not report (one inside the exit handler itself) is shown
  // the way the run-time library showed it.
  if (end.faultSite)
    std::fprintf(stderr, "Runtime error %d at %s.\n", end.code, platform::SiteText(*end.faultSite).c_str());
  return end.code & 0xFF;
}

}  // namespace door
