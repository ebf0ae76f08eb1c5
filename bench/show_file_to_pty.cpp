// Measures ShowFile of 1 MB and 10 MB ANSI files sent to a caller on a pseudo-terminal (the door's
// serial line, its other side drained as a modem would take the bytes), against `cat` of the same
// file into the same pseudo-terminal, in pairs, two ways:
// - a process of this program that shows the file as the door does: the real clock, the line
//   opened from ZQ_COM1, the local copy on a headless local screen under the status line;
// - the real telver on a RemoteAccess 2.00 board with the file as its UINFO.ANS: its time from the
//   start to the number menu with the big file less that with a one-line file.
// Processor times are given beside the times.
#include <fstream>
#include <string>
#include <string_view>

#include "bench_support.h"
#include "telver_run.h"
#include "doorkit/fossil.h"
#include "doorkit/session.h"
#include "doorkit/show_file.h"
#include "doorkit/status_line.h"

namespace {

// The door's side: the file shown to the caller on ZQ_COM1 as the door shows UINFO.
int ShowAsTheDoorDoes(const std::string& dir) {
  doorkit::DoorSession& s = doorkit::Session();
  s.LocalMode = false;
  s.ComPort = 0;
  s.AnsiGraphics = 1;
  s.DropDir = dir;
  s.StatusTop[1] = "Benchmark caller";
  if (!doorkit::FossilInstalled()) return 1;
  doorkit::SetStatusMode(2);
  doorkit::ShowFile(doorkit::Fg::kBlack, 3, doorkit::Fg::kBlack, "WELCOME", dir);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--show") return ShowAsTheDoorDoes(argv[2]);
  const bench::ScratchDir dir("show-file");
  std::ofstream(dir.File("EXITINFO.BBS"), std::ios::binary) << std::string(2363, '\0');
  bench::PtyCaller caller;
  const std::string file = dir.File("WELCOME.ANS");
  auto cat = [&] { return bench::Of(bench::Run({{"cat", file}, caller.SlaveFd()})); };

  for (const std::size_t megabytes : {1, 10}) {
    bench::WriteAnsiFile(file, megabytes << 20);
    bench::Launch show({bench::SelfPath(), "--show", dir.Path()});
    show.env = {"ZQ_COM1=" + caller.Slave()};
    const bench::Comparison c = bench::Compare(megabytes > 1 ? 9 : 21, [&] { return bench::Of(bench::Run(show)); }, cat);
    bench::Row("ShowFile, " + std::to_string(megabytes) + " MB ANSI to a pseudo-terminal, door process",
               bench::RatioFigure(c, "cat"));
  }

  bench::TelverRun telver(dir, caller, "115200 BAUD");
  const bench::Launch headless = telver.Start({});
  std::ofstream(dir.File("ONELINE.ANS"), std::ios::binary) << "\x1b[1;33mWelcome\x1b[0m\r\n";
  for (const std::size_t megabytes : {1, 10}) {
    bench::WriteAnsiFile(file, megabytes << 20);
    const bench::Comparison c = bench::Compare(
        megabytes > 1 ? 7 : 11, [&] { return telver.Increment(headless, dir.File("ONELINE.ANS"), file); }, cat);
    bench::Row("ShowFile, " + std::to_string(megabytes) + " MB UINFO.ANS in telver (big less one-line file)",
               bench::RatioFigure(c, "cat"));
  }
  return 0;
}
