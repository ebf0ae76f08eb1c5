#include "platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/files.h"

extern char** environ;

namespace platform {
namespace {

std::string& RecordedArgv0() {
  static std::string argv0;
  return argv0;
}

ShellHandoff& Handoff() {
  static ShellHandoff handoff;
  return handoff;
}

// Ignores one signal for the lifetime of the object, as a parent waiting for an interactive
// child does, and puts the previous disposition back.
class ScopedIgnore {
 public:
  // The call that installs SIG_IGN also fills saved_, which the destructor puts back.
  explicit ScopedIgnore(int signo) : signo_(signo) {
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(signo_, &ignore, &saved_);
  }
  ~ScopedIgnore() { ::sigaction(signo_, &saved_, nullptr); }
  ScopedIgnore(const ScopedIgnore&) = delete;
  ScopedIgnore& operator=(const ScopedIgnore&) = delete;

 private:
  int signo_;
  struct sigaction saved_{};
};

// The program's environment, with TERM set to `terminalType` when that is given.
std::vector<std::string> ShellEnvironment(const std::string& terminalType) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (terminalType.empty() || !std::string_view(*entry).starts_with("TERM=")) entries.emplace_back(*entry);
  if (!terminalType.empty()) entries.push_back("TERM=" + terminalType);
  return entries;
}

int SpawnAndWait(const std::string& program, int terminalFd, const std::string& terminalType) {
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The shell starts with default signal handling, whatever this program ignores or catches.
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signo : {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGPIPE}) sigaddset(&defaults, signo);
  sigset_t noneBlocked;
  sigemptyset(&noneBlocked);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &noneBlocked);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::string argv0 = program;
  char* argv[] = {argv0.data(), nullptr};
  // A console on a terminal of its own gives the shell that terminal, never the caller's line.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (terminalFd >= 0)
    for (int target : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) posix_spawn_file_actions_adddup2(&actions, terminalFd, target);
  std::vector<std::string> environment = ShellEnvironment(terminalType);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t child = -1;
  const int rc = ::posix_spawnp(&child, program.c_str(), &actions, &attributes, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (rc != 0) return -1;

  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

}  // namespace

std::string ProgramDirFromInvocation(std::string_view argv0) {
  std::string path(argv0);
  if (path.find('/') == std::string::npos) {
    std::error_code ignored;
    // A bare name tells no directory. The error_code overload keeps a failed read from throwing;
    // the path is then empty and "./" is returned below.
    path = std::filesystem::read_symlink("/proc/self/exe", ignored).string();
  }
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "./";
  // The slash is kept: /doors/zq/run gives /doors/zq/, and /run gives /.
  return path.substr(0, slash + 1);
}

void RecordInvocation(std::string_view argv0) { RecordedArgv0() = argv0; }

std::string ProgramDir() {
  std::string doorDir = GetEnv(kDoorDirVariable);
  if (doorDir.empty()) return ProgramDirFromInvocation(RecordedArgv0());
  if (doorDir.back() != '/') doorDir += '/';
  return doorDir;
}

std::string GetEnv(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value == nullptr ? std::string() : std::string(value);
}

void SetShellHandoff(ShellHandoff handoff) { Handoff() = std::move(handoff); }

std::string CommandInterpreter() {
  for (const char* variable : {"COMSPEC", "SHELL"}) {
    std::string value = GetEnv(variable);
    if (value.empty()) continue;
    // A path written the DOS way (C:\BIN\SH) is found like every other DOS path.
    if (value.find('\\') != std::string::npos || value.find(':') != std::string::npos)
      value = ResolveName(value).path;
    return value;
  }
  return "/bin/sh";
}

int RunCommandInterpreter() {
  const std::string program = CommandInterpreter();
  ShellHandoff& handoff = Handoff();
  if (handoff.leave) handoff.leave();
  int status;
  {
    const ScopedIgnore interrupt(SIGINT);
    const ScopedIgnore quit(SIGQUIT);
    status = SpawnAndWait(program, handoff.terminalFd, handoff.terminalType);
  }
  if (handoff.resume) handoff.resume();
  return status;
}

}  // namespace platform
