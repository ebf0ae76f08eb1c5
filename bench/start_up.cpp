// Measures the start of telver up to its first screen (the banner), on a board laid out in a
// scratch directory, with the caller on a pseudo-terminal: the kit's start, the drop-file
// conversion and reading, the time top-up, the FOSSIL check and the banner. The deliberate pauses of
// the kit (its greeting, the local-mode and warning waits) are left out by running on the fake
// clock, whose waits return at once; everything else is real: files, line, console model.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "bench_support.h"
#include "door/start_up.h"
#include "doorkit/devices.h"
#include "doorkit/environment.h"
#include "doorkit/fossil.h"
#include "doorkit/session.h"
#include "platform/clock.h"
#include "platform/local_console.h"
#include "platform/process.h"
#include "platform/run_error.h"

namespace {

constexpr int kRuns = 51;

void LayOutBoard(const bench::ScratchDir& dir) {
  // A RemoteAccess 1.10 record, so the start converts it, with a caller short of time.
  std::string exitInfo(1493, '\0');
  exitInfo[435] = 3;
  std::ofstream(dir.File("EXITINFO.BBS"), std::ios::binary) << exitInfo;
  std::ofstream(dir.File("DORINFO1.DEF"), std::ios::binary)
      << "VELMORA BBS\r\nSAM\r\nSYSOP\r\nCOM1\r\n2400 BAUD,N,8,1\r\n 0\r\nJANE\r\nCALLER\r\nSPRINGFIELD\r\n1\r\n10\r\n3\r\n";
}

}  // namespace

int main() {
  const bench::ScratchDir dir("start-up");
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return 1;
  ::setenv("ZQ_COM1", ::ptsname(master), 1);
  ::unsetenv("RA");
  ::unsetenv("RASEM");
  ::unsetenv("ZQ_DEBUG");
  if (::chdir(dir.Path().c_str()) != 0) return 1;
  platform::RecordInvocation(dir.File("telver"));

  platform::FakeClock clock;
  platform::ModelConsole console;
  const double ms = bench::MedianMs(kRuns, [&] {
    LayOutBoard(dir);
    doorkit::KitDevices() = doorkit::Devices{&clock, &console, nullptr, nullptr};
    try {
      doorkit::StartKit([] {});
      door::StartDoor({});
    } catch (const platform::ProgramEnd& end) {
      std::exit(end.code == 0 ? 2 : 1);
    }
    // Empty the caller's side, so the line never fills up over the runs.
    char buffer[65536];
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    while (::read(master, buffer, sizeof buffer) > 0) {
    }
  });
  bench::Row("Start of telver to its first screen, without the kit's pauses", bench::Format("%.2f ms", ms));
  return 0;
}
