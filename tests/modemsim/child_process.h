#pragma once
// A program of the build run as a child of the test, with its standard output on a pipe; killed
// when the test is done with it, so a fault never leaves it behind.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "modemsim/modem_types.h"

namespace modemsim {

class ChildProcess {
 public:
  // Throws std::system_error when the program cannot be started.
  explicit ChildProcess(const std::vector<std::string>& argv);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Standard output up to and including the `count`-th newline, waiting at most `patience`.
  std::string ReadLines(int count, Millis patience);
  // The exit code, or nothing when the program has not ended within `patience`.
  std::optional<int> WaitForExit(Millis patience);

 private:
  pid_t pid_ = -1;
  int pidFd_ = -1;
  int stdout_ = -1;
  std::optional<int> exitCode_;
};

}  // namespace modemsim
