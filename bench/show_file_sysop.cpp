// Measures what the sysop meets when the real telver shows a big UINFO.ANS on the sample board:
// - with the local screen on a pseudo-terminal of its own (TERM=xterm, 80x25, drained as a
//   terminal would take the bytes): telver's time to the number menu with a 1 MB or 10 MB file less
//   that with a one-line file, against `cat` of the same file to the same kind of pseudo-terminal;
// - headless (ZQ_CONSOLE=none): the same increment of telver's processor time against cat's
//   processor time for the same bytes;
// - Alt-H pressed during a long display to a caller whose modem takes 2400 or 33,600 bps (the
//   caller's side read at that pace): the time from the key to the hang-up (the "+++" of the
//   hang-up reaching the caller) and the bytes the caller still received after the key, against
//   the floor: what the pseudo-terminal holds when full, which would all go out first were
//   nothing taken back.
// All runs are whole processes; the first two in pairs with cat.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "telver_run.h"

namespace {

using namespace std::chrono_literals;

// Telver's increment for the big file over the one-line file, and cat of the big file.
bench::Comparison Increment(bench::TelverRun& telver, const bench::Launch& launch, const bench::ScratchDir& dir,
                            const std::string& big, int pairs, bench::PtyCaller& catLine, bench::By by) {
  auto cat = [&] { return bench::Of(bench::Run({{"cat", big}, catLine.SlaveFd()})); };
  return bench::Compare(pairs, [&] { return telver.Increment(launch, dir.File("ONELINE.ANS"), big); }, cat, by);
}

// What a pseudo-terminal read at this pace holds once its writer would wait: the queue a caller
// still receives after a key when nothing is taken back, the floor of the figures.
std::size_t QueueFloor(bench::PtyCaller& line) {
  const int fd = ::open(line.Slave().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  const std::string block(256, 'f');
  const std::size_t readBefore = line.BytesRead();
  std::size_t written = 0;
  for (ssize_t n; (n = ::write(fd, block.data(), block.size())) > 0;) written += static_cast<std::size_t>(n);
  const std::size_t held = written - (line.BytesRead() - readBefore);
  ::tcflush(fd, TCOFLUSH);
  ::close(fd);
  std::this_thread::sleep_for(6s);  // what a purge leaves goes out
  return held;
}

// Alt-H during a long display at `bitsPerSecond`: seconds from the key to the hang-up, and the
// bytes the caller received after the key.
struct HangUpFigure {
  double seconds = 0;
  std::size_t bytesAfterKey = 0;
};

HangUpFigure HangUpDuringDisplay(const bench::ScratchDir& dir, bench::PtyCaller& caller, int bitsPerSecond,
                                 const std::string& longFile) {
  bench::PtyCaller console;
  bench::TelverRun telver(dir, caller, std::to_string(bitsPerSecond) + " BAUD");
  telver.SetUinfo(longFile);
  caller.Throttle(static_cast<std::size_t>(bitsPerSecond / 10));
  caller.Watch("+++");
  const std::size_t start = caller.BytesRead();
  bench::Process door(telver.Start({"TERM=xterm"}, console.SlaveFd()));
  // Well into the display: a few seconds of the line, and the pseudo-terminal's queue full.
  while (caller.BytesRead() - start < static_cast<std::size_t>(bitsPerSecond / 10) * 4) std::this_thread::sleep_for(10ms);
  std::this_thread::sleep_for(2s);
  const auto keyAt = std::chrono::steady_clock::now();
  const std::size_t atKey = caller.BytesRead();
  const char altH[] = "\x1bh";
  if (::write(console.MasterFd(), altH, 2) != 2) std::exit(1);
  if (!caller.AwaitMarker(0, 600s)) std::exit(1);
  HangUpFigure figure;
  figure.seconds = std::chrono::duration<double>(caller.MarkerTime() - keyAt).count();
  figure.bytesAfterKey = caller.BytesAtMarker() - atKey - 3;  // less the "+++" itself
  door.Finish(true);
  caller.Throttle(0);
  std::this_thread::sleep_for(1s);
  return figure;
}

}  // namespace

int main() {
  const bench::ScratchDir dir("show-file-sysop");
  bench::PtyCaller caller;
  bench::PtyCaller catLine;
  std::ofstream(dir.File("ONELINE.ANS"), std::ios::binary) << "\x1b[1;33mWelcome\x1b[0m\r\n";
  const std::string big = dir.File("BIG.ANS");
  {
    bench::TelverRun telver(dir, caller, "115200 BAUD");
    bench::PtyCaller console;
    const bench::Launch onScreen = telver.Start({"TERM=xterm"}, console.SlaveFd());
    const bench::Launch headless = telver.Start({"ZQ_CONSOLE=none"});
    for (const std::size_t megabytes : {1, 10}) {
      bench::WriteAnsiFile(big, megabytes << 20);
      const int pairs = megabytes > 1 ? 7 : 11;
      bench::Row("telver, " + std::to_string(megabytes) + " MB UINFO.ANS, local screen on a pty (big less one-line)",
                 bench::RatioFigure(Increment(telver, onScreen, dir, big, pairs, catLine, bench::By::kTime), "cat"));
      // A process's processor time on a pseudo-terminal varies by a tenth from run to run, about as
      // much as the goal leaves: many more pairs, which take little time headless.
      constexpr int kProcessorTimePairs = 31;
      const bench::Comparison cpu =
          Increment(telver, headless, dir, big, kProcessorTimePairs, catLine, bench::By::kProcessorTime);
      bench::Row("telver, " + std::to_string(megabytes) + " MB UINFO.ANS, headless, processor time",
                 bench::Format("%.2f x cat's (%.2f to %.2f); CPU %.1f vs %.1f ms", cpu.ratio, cpu.low, cpu.high,
                               cpu.a.cpuMs, cpu.b.cpuMs));
    }
  }
  bench::WriteAnsiFile(big, 1 << 20);
  for (const int bitsPerSecond : {2400, 33600}) {
    caller.Throttle(static_cast<std::size_t>(bitsPerSecond / 10));
    const std::size_t floor = QueueFloor(caller);
    std::vector<double> seconds, bytes;
    for (int run = 0; run < 3; ++run) {
      const HangUpFigure f = HangUpDuringDisplay(dir, caller, bitsPerSecond, big);
      seconds.push_back(f.seconds);
      bytes.push_back(static_cast<double>(f.bytesAfterKey));
    }
    // The queue going out, and the hang-up's guard time of a second before its "+++".
    const double floorSeconds = static_cast<double>(floor) / (bitsPerSecond / 10.0) + 1.0;
    bench::Row("Alt-H during a display at " + std::to_string(bitsPerSecond) + " bps, to the hang-up's +++",
               bench::Format("%.1f s, %.0f bytes after the key (%.1f to %.1f s, 3 runs); floor %.0f bytes, %.1f s",
                             bench::Quantile(seconds, 0.5), bench::Quantile(bytes, 0.5), bench::Quantile(seconds, 0),
                             bench::Quantile(seconds, 1), static_cast<double>(floor), floorSeconds));
  }
  return 0;
}
