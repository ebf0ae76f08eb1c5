#pragma once
// A program run as a child of the test in a directory and environment of the test's choosing,
// its standard input on a pipe the test writes to and its output in a file. Killed when the test
// is done with it, so a fault never leaves it behind.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

// The argument or environment vector of an exec call: the texts' pointers and a null pointer.
std::vector<char*> ExecPointers(const std::vector<std::string>& texts);

class ChildProgram {
 public:
  struct Options {
    Options(std::string workDir, std::vector<std::string> environment, std::string output)
        : dir(std::move(workDir)), env(std::move(environment)), outputFile(std::move(output)) {}
    std::string dir;                  // working directory
    std::vector<std::string> env;     // NAME=value, the whole environment
    std::string outputFile;           // standard output and standard error
    // A terminal device given to the program as descriptor `terminalFd`, or, with terminalFd -1,
    // as its standard input, output and error and its controlling terminal in a session of its
    // own, as a getty leaves a bulletin board on the modem's line (outputFile is then unused).
    std::string terminal;
    int terminalFd = -1;
    // Descriptors of the test handed to the program, each as (the test's, the program's number).
    std::vector<std::pair<int, int>> descriptors;
    // A session of its own without a terminal, for a program that opens its terminal itself.
    bool ownSession = false;
  };
  // Throws std::system_error when the program cannot be started.
  ChildProgram(const std::vector<std::string>& argv, const Options& options);
  ~ChildProgram();
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  // Bytes to the program's standard input (none when it is a terminal).
  void Type(std::string_view bytes);
  // Sends the program a signal, as a bulletin-board host stopping a door does.
  void Signal(int signo);
  // The exit code (128 + the signal for a program killed by one), or nothing when the program
  // has not ended within `patience`.
  std::optional<int> WaitForExit(std::chrono::milliseconds patience);

 private:
  pid_t pid_ = -1;
  int pidFd_ = -1;
  int stdin_ = -1;
  std::optional<int> exitCode_;
};

}  // namespace testsupport
