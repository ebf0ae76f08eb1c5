/*
 * Starts a program with its standard output on a pipe and follows its end through a pidfd, which
 * poll can watch with a time limit. WaitForExit reaps the child and stores exitCode_; the
 * destructor reads that to tell whether a child is still left to kill and reap.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <system_error>

extern char** environ;

namespace modemsim {
namespace {

// Rounds up, so a remaining 0.3 ms waits 1 ms instead of spinning on zero. A deadline already past
// gives 0, a mere look, because poll takes a negative timeout as no limit.
int TimeoutMs(TimePoint deadline) {
  return static_cast<int>(std::max<long long>(0, std::chrono::ceil<Millis>(deadline - SteadyClock::now()).count()));
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
  int pipeFds[2];
  // O_CLOEXEC keeps the pipe's own descriptors out of the child; the copy that dup2 puts on
  // standard output does not inherit the flag.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const int error = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  stdout_ = pipeFds[0];
  if (error != 0) throw std::system_error(error, std::generic_category(), "cannot start " + argv[0]);
  pidFd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
  if (pidFd_ < 0) throw std::system_error(errno, std::generic_category(), "pidfd_open");
}

ChildProcess::~ChildProcess() {
  if (!exitCode_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  ::close(pidFd_);
  ::close(stdout_);
}

std::string ChildProcess::ReadLines(int count, Millis patience) {
  const TimePoint deadline = SteadyClock::now() + patience;
  std::string text;
  while (std::count(text.begin(), text.end(), '\n') < count) {
    // Takes one byte at a time so that nothing past the last wanted newline is consumed. On a
    // timeout or end of output the caller gets the part read so far.
    pollfd output{.fd = stdout_, .events = POLLIN, .revents = 0};
    if (::poll(&output, 1, TimeoutMs(deadline)) <= 0) break;
    char ch;
    if (::read(stdout_, &ch, 1) != 1) break;
    text += ch;
  }
  return text;
}

std::optional<int> ChildProcess::WaitForExit(Millis patience) {
  // A reaped child cannot be waited for again, so later calls answer from the stored code.
  if (exitCode_) return exitCode_;
  pollfd ended{.fd = pidFd_, .events = POLLIN, .revents = 0};
  if (::poll(&ended, 1, TimeoutMs(SteadyClock::now() + patience)) != 1) return std::nullopt;
  int status = 0;
  if (::waitpid(pid_, &status, 0) != pid_) return std::nullopt;
  // Death by a signal is reported as shells do: SIGKILL, 9, becomes 137.
  exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return exitCode_;
}

}  // namespace modemsim
