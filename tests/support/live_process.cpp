/*
 * Forks children that pause until killed or exit at once; both are reaped, because a zombie's pid
 * still counts as existing.
 */
#include "support/live_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

LiveProcess::LiveProcess() : pid_(::fork()) {
  if (pid_ == 0) {
    for (;;) ::pause();
  }
}

LiveProcess::~LiveProcess() {
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
}

pid_t EndedPid() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

}  // namespace testsupport
