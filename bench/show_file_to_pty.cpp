// Measures ShowFile of a 1 MB ANSI file sent to a caller on a pseudo-terminal (the door's serial
// line, its other side drained as a modem would take the bytes), with the local screen kept as the
// door keeps it, against `cat` of the same file into the same pseudo-terminal.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>

#include "bench_support.h"
#include "doorkit/devices.h"
#include "doorkit/fossil.h"
#include "doorkit/session.h"
#include "doorkit/show_file.h"
#include "platform/clock.h"
#include "platform/local_console.h"

namespace {

constexpr int kRuns = 5;
constexpr std::size_t kFileBytes = 1 << 20;

// Colourful lines as a sysop's ANSI screens hold them: colour changes, cursor moves, CP437 art.
void WriteAnsiFile(const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::size_t written = 0;
  for (int line = 0; written < kFileBytes; ++line) {
    std::string text = "\x1b[" + std::to_string(30 + line % 8) + ";4" + std::to_string(line % 8) + "m";
    text += "\xDB\xB2\xB1\xB0 Line " + std::to_string(line) + " of the sysop's welcome screen \x1b[1;37m";
    text += std::string(40, static_cast<char>('A' + line % 26)) + "\x1b[0m\r\n";
    out << text;
    written += text.size();
  }
}

}  // namespace

int main() {
  const bench::ScratchDir dir("show-file");
  WriteAnsiFile(dir.File("WELCOME.ANS"));
  std::ofstream(dir.File("EXITINFO.BBS"), std::ios::binary) << std::string(2363, '\0');

  // The caller's side of the line: the master of a pseudo-terminal, read as fast as bytes come.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return 1;
  const std::string slave = ::ptsname(master);
  std::atomic<bool> done = false;
  std::thread drain([&] {
    char buffer[65536];
    while (!done) {
      pollfd ready{master, POLLIN, 0};
      if (::poll(&ready, 1, 50) > 0 && ::read(master, buffer, sizeof buffer) <= 0) break;
    }
  });

  ::setenv("ZQ_COM1", slave.c_str(), 1);
  platform::FakeClock clock;
  platform::ModelConsole console;
  doorkit::KitDevices() = doorkit::Devices{&clock, &console, nullptr, nullptr};
  doorkit::DoorSession& s = doorkit::Session();
  s.LocalMode = false;
  s.ComPort = 0;
  s.AnsiGraphics = 1;
  s.DropDir = dir.Path();
  if (!doorkit::FossilInstalled()) return 1;

  const double show = bench::MedianMs(kRuns, [&] { doorkit::ShowFile(0, 0, 0, "WELCOME", dir.Path()); });
  // cat writes into the same line: a raw tty, as the door left it.
  const int line = ::open(slave.c_str(), O_WRONLY | O_NOCTTY);
  const double cat = bench::MedianMs(kRuns, [&] { bench::RunProgram({"cat", dir.File("WELCOME.ANS")}, line); });
  ::close(line);
  done = true;
  drain.join();
  bench::Row("ShowFile of a 1 MB ANSI file to a pseudo-terminal",
             bench::Format("%.2f x cat (%.0f ms vs %.0f ms)", show / cat, show, cat));
  return 0;
}
