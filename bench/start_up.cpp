// Measures the start of the real telver on the sample RemoteAccess 2.00 board, with the caller on
// a pseudo-terminal and the local screen headless: the time and the processor time from the start
// of the process to the first byte it writes to the local screen (the program is stopped there,
// before any of the kit's deliberate pauses).
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"

int main() {
  const bench::ScratchDir dir("start-up");
  const std::string root = dir.File("board") + "/";
  std::filesystem::copy(SOURCE_ROOT "/demo/sample-bbs", root, std::filesystem::copy_options::recursive);
  std::filesystem::create_symlink(TELVER_BINARY, root + "door/telver");
  const int caller = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (caller < 0 || ::grantpt(caller) != 0 || ::unlockpt(caller) != 0) return 1;

  constexpr int kRuns = 31;
  std::vector<double> wall, cpu;
  for (int i = 0; i < kRuns; ++i) {
    int screen[2];
    if (::pipe(screen) != 0) return 1;
    bench::Launch launch({root + "door/telver", "/N1"}, screen[1]);
    launch.dir = root + "node1";
    launch.env = {std::string("ZQ_COM1=") + ::ptsname(caller), "RA=C:\\RA", "ZQ_DRIVE_C=" + root};
    bench::Process telver(launch);
    ::close(screen[1]);
    pollfd ready{screen[0], POLLIN, 0};
    if (::poll(&ready, 1, 10'000) != 1) return 1;
    const bench::Timing timing = telver.Finish(true);
    ::close(screen[0]);
    wall.push_back(timing.wallMs);
    cpu.push_back(timing.cpuMs);
  }
  bench::Row("Start of telver to its first local byte, RA 2.00 board",
             bench::Format("%.2f ms, CPU %.2f ms (median of %.0f runs)", bench::Quantile(wall, 0.5),
                           bench::Quantile(cpu, 0.5), kRuns));
  return 0;
}
