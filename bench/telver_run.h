#pragma once
// What the benchmarks that run the real telver share: the caller's side of the line (a
// pseudo-terminal read as fast as bytes come, or at a modem's pace), a drained pseudo-terminal as
// the sysop's terminal, and the sample board with a file of our choosing as its UINFO.ANS.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"

namespace bench {

// Colourful lines as a sysop's ANSI screens hold them: colour changes, cursor moves, CP437 art.
inline void WriteAnsiFile(const std::string& path, std::size_t bytes) {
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

// A pseudo-terminal whose master is read all along by a thread of its own, as fast as bytes come
// or at a line's pace, with a count of the bytes and of the times a marker text went by.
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
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ::ioctl(master_, TIOCSWINSZ, &size);
    reader_ = std::thread([this] { Drain(); });
  }
  ~PtyCaller() {
    done_ = true;
    reader_.join();
    ::close(slaveFd_);
    ::close(master_);
  }
  PtyCaller(const PtyCaller&) = delete;
  PtyCaller& operator=(const PtyCaller&) = delete;

  const std::string& Slave() const { return slave_; }
  int SlaveFd() const { return slaveFd_; }
  int MasterFd() const { return master_; }
  // Reads at most this many bytes a second from now on; 0 reads as fast as they come.
  void Throttle(std::size_t bytesPerSecond) { rate_ = bytesPerSecond; }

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
  // The bytes read so far, and when the marker was last seen.
  std::size_t BytesRead() const { return bytes_; }
  std::chrono::steady_clock::time_point MarkerTime() {
    const std::lock_guard lock(mutex_);
    return markerAt_;
  }
  std::size_t BytesAtMarker() {
    const std::lock_guard lock(mutex_);
    return bytesAtMarker_;
  }

 private:
  void Drain() {
    std::vector<char> buffer(65536);
    auto slot = std::chrono::steady_clock::now();
    while (!done_) {
      std::size_t most = buffer.size();
      if (const std::size_t rate = rate_; rate != 0) {
        // A modem's pace: a tenth of a second's bytes every tenth of a second, never catching up
        // on time it was not throttled.
        slot = std::max(slot + std::chrono::milliseconds(100), std::chrono::steady_clock::now());
        std::this_thread::sleep_until(slot);
        most = std::max<std::size_t>(1, rate / 10);
      }
      pollfd ready{master_, POLLIN, 0};
      if (::poll(&ready, 1, 50) <= 0) continue;
      const ssize_t n = ::read(master_, buffer.data(), most);
      if (n <= 0) continue;
      bytes_ += static_cast<std::size_t>(n);
      const std::lock_guard lock(mutex_);
      if (marker_.empty()) continue;
      tail_.append(buffer.data(), static_cast<std::size_t>(n));
      const int before = seen_;
      for (std::size_t at = tail_.find(marker_); at != std::string::npos; at = tail_.find(marker_, at + 1)) ++seen_;
      tail_.erase(0, tail_.size() - std::min(tail_.size(), marker_.size() - 1));
      // Only then: a wake-up of the waiting side for every read would slow this reader, the
      // caller's side of the line, down while telver writes and not while cat does.
      if (seen_ != before) {
        markerAt_ = std::chrono::steady_clock::now();
        bytesAtMarker_ = bytes_;
        markerSeen_.notify_all();
      }
    }
  }

  int master_;
  std::string slave_;
  int slaveFd_ = -1;
  std::atomic<bool> done_ = false;
  std::atomic<std::size_t> rate_ = 0;
  std::atomic<std::size_t> bytes_ = 0;
  std::mutex mutex_;
  std::condition_variable markerSeen_;
  std::string marker_, tail_;
  int seen_ = 0;
  std::chrono::steady_clock::time_point markerAt_;
  std::size_t bytesAtMarker_ = 0;
  std::thread reader_;
};

// The real telver on a copy of the sample board, the caller on a pseudo-terminal.
class TelverRun {
 public:
  // `baud` is the caller's speed the board reports.
  TelverRun(const ScratchDir& dir, PtyCaller& caller, const std::string& baud)
      : root_(dir.File("board") + "/"), caller_(caller) {
    std::filesystem::remove_all(root_);
    std::filesystem::copy(SOURCE_ROOT "/demo/sample-bbs", root_, std::filesystem::copy_options::recursive);
    std::filesystem::create_symlink(TELVER_BINARY, root_ + "door/telver");
    ReportSpeed(baud);
  }
  void SetUinfo(const std::string& file) {
    std::filesystem::copy_file(file, root_ + "door/UINFO.ANS", std::filesystem::copy_options::overwrite_existing);
  }
  // The program started; `env` on top of the line's own settings, the sysop's terminal on
  // `consoleFd` (standard input and output) or none.
  Launch Start(std::vector<std::string> env, int consoleFd = -1) const {
    Launch launch({root_ + "door/telver", "/N1"}, consoleFd);
    launch.dir = root_ + "node1";
    launch.env = {"ZQ_COM1=" + caller_.Slave(), "RA=C:\\RA", "ZQ_DRIVE_C=" + root_};
    launch.env.insert(launch.env.end(), env.begin(), env.end());
    launch.inFd = consoleFd;
    return launch;
  }
  // From the start to the end of the number menu's prompt; the program is then stopped.
  Timing ToNumberMenu(const Launch& launch) {
    caller_.Watch("> :");
    Process telver(launch);
    if (!caller_.AwaitMarker(0, std::chrono::seconds(120))) std::exit(1);
    return telver.Finish(true);
  }
  // The run to the number menu with `big` as UINFO.ANS less the run with `small`: what showing
  // the difference costs.
  Sample Increment(const Launch& launch, const std::string& small, const std::string& big) {
    SetUinfo(small);
    const Timing smallRun = ToNumberMenu(launch);
    SetUinfo(big);
    const Timing bigRun = ToNumberMenu(launch);
    return Sample{bigRun.wallMs - smallRun.wallMs, bigRun.cpuMs - smallRun.cpuMs};
  }

 private:
  // The sample caller is on a 2400 bps line, where the door sends a second of the line at a time.
  void ReportSpeed(const std::string& baud) {
    const std::string dorinfo = root_ + "node1/DORINFO1.DEF";
    std::ifstream in(dorinfo, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string from = "2400 BAUD";
    text.replace(text.find(from), from.size(), baud);
    std::ofstream(dorinfo, std::ios::binary) << text;
  }
  std::string root_;
  PtyCaller& caller_;
};

}  // namespace bench
