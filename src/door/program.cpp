#include "door/program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "door/exit_codes.h"
#include "door/start_up.h"
#include "door/usage.h"
#include "doorkit/input.h"
#include "doorkit/terminal_setup.h"
#include "platform/info_request.h"
#include "platform/process.h"
#include "platform/run_error.h"
#include "platform/signals.h"

namespace door {
namespace {

// The door keeps its logs and lists in its program directory. Started where it may not write (an
// installed /usr/bin/telver run without a symlink or ZQ_DOORDIR), it says so on the local screen
// and ends before it writes anything, rather than failing at its first log line.
bool ProgramDirWritable(const std::string& dir) {
  if (::access(dir.c_str(), W_OK | X_OK) == 0) return true;
  const int error = errno;
  std::fprintf(stderr,
               "TELVER cannot write in its program directory %s (%s).\n"
               "Start it through a symlink in its door directory, or name that directory in ZQ_DOORDIR.\n",
               dir.c_str(), std::strerror(error));
  return false;
}

}  // namespace

int TelverMain(int argc, char** argv) {
  if (const auto answered = platform::AnswerInfoRequest(argc, argv, TelverUsage(), TelverVersion())) return *answered;
  platform::RecordInvocation(argc > 0 ? argv[0] : "");
  if (!ProgramDirWritable(platform::ProgramDir())) return exit_code::kProgramDirNotWritable;
  platform::InstallSignalHandlers();
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const platform::ExitState end = platform::RunToExit([&args] { RunTelver(args); }, doorkit::KitExitHandler);
  doorkit::StopTerminal();
  // A fault that the exit routine did not report (one inside the exit handler itself) is shown
  // the way the run-time library showed it.
  if (end.faultSite)
    std::fprintf(stderr, "Runtime error %d at %s.\n", end.code, platform::SiteText(*end.faultSite).c_str());
  return end.code & 0xFF;
}

}  // namespace door
