// Measures ShowFile of 1 MB and 10 MB ANSI files sent to a caller on a pseudo-terminal (the door's
// serial line, its other side drained as a modem would take the bytes), against `cat` of the same
// file into the same pseudo-terminal, in pairs, two ways:
// - a process of this program that shows the file as the door does: the real clock, the line
//   opened from ZQ_COM1, the local copy on a headless local screen under the status line;
// - the real telver on a RemoteAccess 2.00 board with the file as its UINFO.ANS: its time from the
//   start to the number menu with the big file less that with a one-line file.
// Processor times are given beside the times.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "bench_support.h"
#include "doorkit/fossil.h"
#include "doorkit/session.h"
#include "doorkit/show_file.h"
#include "doorkit/status_line.h"

namespace {

// Colourful lines as a sysop's ANSI screens hold them: colour changes, cursor moves, CP437 art.
void WriteAnsiFile(const std::string& path, std::size_t bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::size_t written = 0;
  for (int line = 0; written < bytes; ++line) {
    std::string text = "\x1b[" + std::to_string(30 + line % 8) + ";4" + std::to_string(line % 8) + "m";
    text += "\xDB\xB2\xB1\xB0 Line " + std::to_string(line) + " of the sysop's welcome screen \x1b[1;37m";
    text += std::string(40, static_cast<char>('A' + line % 26)) + "\x1b[0m\r\n";
    out << text;
    written += text.size();
  }
}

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

// The caller's side of the line: the master of a pseudo-terminal, read as fast as bytes come, with
// a count of the times a marker text went by.
class PtyCaller {
 public:
  PtyCaller() : master_(::posix_openpt(O_RDWR | O_NOCTTY)) {
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) std::exit(1);
    slave_ = ::ptsname(master_);
    // Held open all along, so the line never hangs up between the programs that write to it.
    slaveFd_ = ::open(slave_.c_str(), O_RDWR | O_NOCTTY);
    // Raw, as the door sets its line, so cat meets the same line discipline as the door.
    termios raw{};
    ::tcgetattr(slaveFd_, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slaveFd_, TCSANOW, &raw);
    reader_ = std::thread([this] { Drain(); });
  }
  ~PtyCaller() {
    done_ = true;
    reader_.join();
    ::close(slaveFd_);
    ::close(master_);
  }
  const std::string& Slave() const { return slave_; }
  int SlaveFd() const { return slaveFd_; }

  void Watch(std::string marker) {
    const std::lock_guard lock(mutex_);
    marker_ = std::move(marker);
    tail_.clear();
    seen_ = 0;
  }
  // Waits until the marker went by once more than `seen` times; false after the time-out.
  bool AwaitMarker(int seen, std::chrono::seconds patience) {
    std::unique_lock lock(mutex_);
    return markerSeen_.wait_for(lock, patience, [&] { return seen_ > seen; });
  }
  int Seen() {
    const std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  void Drain() {
    char buffer[65536];
    while (!done_) {
      pollfd ready{master_, POLLIN, 0};
      if (::poll(&ready, 1, 50) <= 0) continue;
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) continue;
      const std::lock_guard lock(mutex_);
      if (marker_.empty()) continue;
      tail_.append(buffer, static_cast<std::size_t>(n));
      const int before = seen_;
      for (std::size_t at = tail_.find(marker_); at != std::string::npos; at = tail_.find(marker_, at + 1)) ++seen_;
      tail_.erase(0, tail_.size() - std::min(tail_.size(), marker_.size() - 1));
      // Only then: a wake-up of the waiting side for every read would slow this reader, the
      // caller's side of the line, down while telver writes and not while cat does.
      if (seen_ != before) markerSeen_.notify_all();
    }
  }

  int master_;
  std::string slave_;
  int slaveFd_ = -1;
  std::atomic<bool> done_ = false;
  std::mutex mutex_;
  std::condition_variable markerSeen_;
  std::string marker_, tail_;
  int seen_ = 0;
  std::thread reader_;
};

// The real telver on a copy of the sample board, up to its number menu.
class TelverRun {
 public:
  TelverRun(const bench::ScratchDir& dir, PtyCaller& caller) : root_(dir.File("board") + "/"), caller_(caller) {
    std::filesystem::copy(SOURCE_ROOT "/demo/sample-bbs", root_, std::filesystem::copy_options::recursive);
    std::filesystem::create_symlink(TELVER_BINARY, root_ + "door/telver");
    CallAt115200();
  }
  void SetUinfo(const std::string& file) {
    std::filesystem::copy_file(file, root_ + "door/UINFO.ANS", std::filesystem::copy_options::overwrite_existing);
  }
  // From the start to the end of the menu's prompt; the program is then stopped.
  bench::Timing ToNumberMenu() {
    caller_.Watch("> :");
    bench::Launch launch({root_ + "door/telver", "/N1"});
    launch.dir = root_ + "node1";
    launch.env = {"ZQ_COM1=" + caller_.Slave(), "RA=C:\\RA", "ZQ_DRIVE_C=" + root_};
    bench::Process telver(launch);
    if (!caller_.AwaitMarker(0, std::chrono::seconds(60))) std::exit(1);
    return telver.Finish(true);
  }

 private:
  // The sample caller is on a 2400 bps line, where the door sends a second of the line at a time;
  // a pseudo-terminal takes bytes far faster, so the board reports a caller at 115200 bps.
  void CallAt115200() {
    const std::string dorinfo = root_ + "node1/DORINFO1.DEF";
    std::ifstream in(dorinfo, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string from = "2400 BAUD", to = "115200 BAUD";
    text.replace(text.find(from), from.size(), to);
    std::ofstream(dorinfo, std::ios::binary) << text;
  }
  std::string root_;
  PtyCaller& caller_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--show") return ShowAsTheDoorDoes(argv[2]);
  const bench::ScratchDir dir("show-file");
  std::ofstream(dir.File("EXITINFO.BBS"), std::ios::binary) << std::string(2363, '\0');
  PtyCaller caller;
  const std::string file = dir.File("WELCOME.ANS");
  auto cat = [&] { return bench::Of(bench::Run({{"cat", file}, caller.SlaveFd()})); };

  for (const std::size_t megabytes : {1, 10}) {
    WriteAnsiFile(file, megabytes << 20);
    bench::Launch show({bench::SelfPath(), "--show", dir.Path()});
    show.env = {"ZQ_COM1=" + caller.Slave()};
    const bench::Comparison c = bench::Compare(megabytes > 1 ? 9 : 21, [&] { return bench::Of(bench::Run(show)); }, cat);
    bench::Row("ShowFile, " + std::to_string(megabytes) + " MB ANSI to a pseudo-terminal, door process",
               bench::RatioFigure(c, "cat"));
  }

  TelverRun telver(dir, caller);
  std::ofstream(dir.File("ONELINE.ANS"), std::ios::binary) << "\x1b[1;33mWelcome\x1b[0m\r\n";
  for (const std::size_t megabytes : {1, 10}) {
    WriteAnsiFile(file, megabytes << 20);
    const bench::Comparison c = bench::Compare(
        megabytes > 1 ? 7 : 11,
        [&] {
          telver.SetUinfo(dir.File("ONELINE.ANS"));
          const bench::Timing small = telver.ToNumberMenu();
          telver.SetUinfo(file);
          const bench::Timing big = telver.ToNumberMenu();
          return bench::Sample{big.wallMs - small.wallMs, big.cpuMs - small.cpuMs};
        },
        cat);
    bench::Row("ShowFile, " + std::to_string(megabytes) + " MB UINFO.ANS in telver (big less one-line file)",
               bench::RatioFigure(c, "cat"));
  }
  return 0;
}
