/*
 * Lays out the child's descriptors, session and directory as spawn actions, starts it, and keeps a
 * pipe end for Type and a process descriptor for WaitForExit. Spawn actions run in the order they
 * are added, so their order here matters. exitCode_ ties the methods together: once it is set the
 * child has been reaped and its number may belong to another process, so Signal and the destructor
 * leave that number alone.
 */
#include "child_program.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>

namespace testsupport {

// The pointers lead into texts, which must stay alive and unchanged while they are used.
std::vector<char*> ExecPointers(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

ChildProgram::ChildProgram(const std::vector<std::string>& argv, const Options& options) {
  int input[2];
  // Close-on-exec keeps the pipe's own ends out of the child; the copy made by dup2 stays open. A
  // child holding the write end would never read end of file.
  if (::pipe2(input, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  const bool terminalIsStandardIo = !options.terminal.empty() && options.terminalFd < 0;
  if (terminalIsStandardIo) {
    // A session of its own first, so that opening the terminal makes it the controlling one.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, options.terminal.c_str(), O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
  } else {
    if (options.ownSession) posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    if (!options.terminal.empty())
      posix_spawn_file_actions_addopen(&actions, options.terminalFd, options.terminal.c_str(), O_RDWR | O_NOCTTY, 0);
  }
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  for (const auto& [own, theirs] : options.descriptors) posix_spawn_file_actions_adddup2(&actions, own, theirs);
  // Comes after the opens, so relative terminal and output paths are taken from the test's
  // directory, but a relative argv[0] from the new one.
  if (!options.dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.dir.c_str());
  std::vector<char*> args = ExecPointers(argv);
  std::vector<char*> env = ExecPointers(options.env);
  const int error = posix_spawn(&pid_, args[0], &actions, &attributes, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(input[0]);
  stdin_ = input[1];
  if (terminalIsStandardIo) {
    ::close(stdin_);
    stdin_ = -1;
  }
  if (error != 0) throw std::system_error(error, std::generic_category(), "cannot start " + argv[0]);
  // Becomes readable when the child ends, which gives waitpid the time limit it lacks.
  pidFd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
  if (pidFd_ < 0) throw std::system_error(errno, std::generic_category(), "pidfd_open");
}

ChildProgram::~ChildProgram() {
  if (!exitCode_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  ::close(pidFd_);
  if (stdin_ >= 0) ::close(stdin_);
}

void ChildProgram::Type(std::string_view bytes) {
  while (stdin_ >= 0 && !bytes.empty()) {
    const ssize_t n = ::write(stdin_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // Other errors drop the remaining bytes without a report.
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void ChildProgram::Signal(int signo) {
  if (!exitCode_) ::kill(pid_, signo);
}

std::optional<int> ChildProgram::WaitForExit(std::chrono::milliseconds patience) {
  if (exitCode_) return exitCode_;
  pollfd ended{.fd = pidFd_, .events = POLLIN, .revents = 0};
  int ready;
  do ready = ::poll(&ended, 1, static_cast<int>(patience.count()));
  while (ready < 0 && errno == EINTR);
  // On a timeout the child runs on and can be waited for again.
  if (ready != 1) return std::nullopt;
  int status = 0;
  if (::waitpid(pid_, &status, 0) != pid_) return std::nullopt;
  // A child killed by SIGKILL, signal 9, gives 137.
  exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return exitCode_;
}

}  // namespace testsupport
