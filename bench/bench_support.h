#pragma once
// What the benchmarks share: whole programs run as processes and timed with their processor time
// (the door's side as much as the reference commands cat and grep, so both pay the same start), two
// programs compared in pairs run one after the other, a scratch directory, and the rows of the
// table that scripts/bench prints.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bench {

// A program to start: its arguments, where its standard output goes, its working directory and
// the variables it gets on top of the benchmark's own environment.
struct Launch {
  Launch(std::vector<std::string> args, int out = -1) : argv(std::move(args)), outFd(out) {}
  std::vector<std::string> argv;
  int outFd = -1;  // /dev/null when negative
  int inFd = -1;   // /dev/null when negative
  std::string dir;
  std::vector<std::string> env;  // NAME=value
};

// The processor time this process has used so far, user and system, in seconds.
inline double ProcessorSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// One run of a program: wall time, processor time (user and system) and its peak resident memory.
struct Timing {
  double wallMs = 0;
  double cpuMs = 0;
  long peakKb = 0;
  int status = -1;  // exit status, -1 when it was killed
};

class Process {
 public:
  explicit Process(const Launch& launch) : start_(std::chrono::steady_clock::now()) {
    std::fflush(nullptr);  // nothing buffered to be written twice by the child
    pid_ = ::fork();
    if (pid_ != 0) return;
    const int out = launch.outFd >= 0 ? launch.outFd : ::open("/dev/null", O_WRONLY);
    ::dup2(out, STDOUT_FILENO);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(launch.inFd >= 0 ? launch.inFd : null, STDIN_FILENO);
    ::dup2(null, STDERR_FILENO);
    if (!launch.dir.empty() && ::chdir(launch.dir.c_str()) != 0) ::_exit(126);
    for (const std::string& variable : launch.env) ::putenv(const_cast<char*>(variable.c_str()));
    std::vector<char*> args;
    for (const std::string& arg : launch.argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // Waits for the end (after a kill when stop is set) and reports the run.
  Timing Finish(bool stop = false) {
    if (stop) ::kill(pid_, SIGKILL);
    int status = 0;
    rusage usage{};
    ::wait4(pid_, &status, 0, &usage);
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    Timing timing;
    timing.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    timing.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    timing.peakKb = usage.ru_maxrss;
    timing.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return timing;
  }

 private:
  std::chrono::steady_clock::time_point start_;
  pid_t pid_ = -1;
};

inline Timing Run(const Launch& launch) { return Process(launch).Finish(); }

// This benchmark's own program, which runs the door's side of a comparison when started with
// arguments.
inline std::string SelfPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

// What one side of a pair measured.
struct Sample {
  double wallMs = 0;
  double cpuMs = 0;
};
inline Sample Of(const Timing& t) { return {t.wallMs, t.cpuMs}; }

// The ratios a/b of the pairs: their median and the middle half of them (first to third quartile),
// with the median times of both sides.
struct Comparison {
  double ratio = 0, low = 0, high = 0;
  Sample a, b;
};

inline double Quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5)];
}

// What the ratio of a pair compares: the times, or the processor times.
enum class By { kTime, kProcessorTime };

// Runs a, then b, `pairs` times over (A B A B ...), so that both sides of a ratio meet the same
// load of the machine.
inline Comparison Compare(int pairs, const std::function<Sample()>& a, const std::function<Sample()>& b,
                          By by = By::kTime) {
  std::vector<double> ratios, aWall, bWall, aCpu, bCpu;
  for (int i = 0; i < pairs; ++i) {
    const Sample first = a();
    const Sample second = b();
    ratios.push_back(by == By::kTime ? first.wallMs / second.wallMs : first.cpuMs / second.cpuMs);
    aWall.push_back(first.wallMs), aCpu.push_back(first.cpuMs);
    bWall.push_back(second.wallMs), bCpu.push_back(second.cpuMs);
  }
  return {Quantile(ratios, 0.5), Quantile(ratios, 0.25), Quantile(ratios, 0.75),
          {Quantile(aWall, 0.5), Quantile(aCpu, 0.5)}, {Quantile(bWall, 0.5), Quantile(bCpu, 0.5)}};
}

// A fresh directory under the temporary directory, removed at the end.
class ScratchDir {
 public:
  explicit ScratchDir(std::string_view name)
      : path_(std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() { std::filesystem::remove_all(path_); }
  std::string File(std::string_view name) const { return (path_ / name).string(); }
  std::string Path() const { return path_.string() + "/"; }

 private:
  std::filesystem::path path_;
};

inline std::string Format(const char* format, double a, double b = 0, double c = 0, double d = 0, double e = 0,
                          double f = 0, double g = 0) {
  char text[256];
  std::snprintf(text, sizeof text, format, a, b, c, d, e, f, g);
  return text;
}

// The figure of a comparison: "1.12 x cat (1.05 to 1.20); 12.3 vs 11.0 ms, CPU 10.1 vs 9.2 ms".
inline std::string RatioFigure(const Comparison& c, std::string_view against) {
  return Format("%.2f x ", c.ratio) + std::string(against) +
         Format(" (%.2f to %.2f); %.1f vs %.1f ms, CPU %.1f vs %.1f ms", c.low, c.high, c.a.wallMs, c.b.wallMs,
                c.a.cpuMs, c.b.cpuMs);
}

// One row of the table: what was measured and the figure.
inline void Row(std::string_view measure, std::string_view figure) {
  std::printf("| %-60.*s | %-78.*s |\n", static_cast<int>(measure.size()), measure.data(),
              static_cast<int>(figure.size()), figure.data());
  std::fflush(stdout);
}

}  // namespace bench
