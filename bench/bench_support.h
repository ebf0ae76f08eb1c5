#pragma once
// What the benchmarks share: the median time of repeated runs, a program run with its output into
// a given file descriptor (the reference commands cat and grep), a scratch directory, and the rows
// of the table that scripts/bench prints.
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
#include <vector>

namespace bench {

// The processor time this process has used so far, user and system, in seconds.
inline double ProcessorSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

inline double MedianMs(int runs, const std::function<void()>& run) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    run();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// Runs the program with standard output on outFd (/dev/null when negative); its exit status.
inline int RunProgram(const std::vector<std::string>& argv, int outFd = -1) {
  std::fflush(nullptr);  // nothing buffered to be written twice by the child
  const pid_t child = ::fork();
  if (child == 0) {
    const int out = outFd >= 0 ? outFd : ::open("/dev/null", O_WRONLY);
    ::dup2(out, STDOUT_FILENO);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

// One row of the table: what was measured and the figure.
inline void Row(std::string_view measure, std::string_view figure) {
  std::printf("| %-62.*s | %-40.*s |\n", static_cast<int>(measure.size()), measure.data(),
              static_cast<int>(figure.size()), figure.data());
  std::fflush(stdout);
}

inline std::string Format(const char* format, double a, double b = 0, double c = 0) {
  char text[128];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

}  // namespace bench
