#pragma once
// Processes for tests of the checks that ask whether a pid is alive: one that lives as long as
// the object, and the pid of one that has ended.
#include <sys/types.h>

namespace testsupport {

// A child that waits until the object is destroyed, as another program holding a line does.
class LiveProcess {
 public:
  LiveProcess();
  ~LiveProcess();
  LiveProcess(const LiveProcess&) = delete;
  LiveProcess& operator=(const LiveProcess&) = delete;
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_;
};

// The pid of a child that has already ended.
pid_t EndedPid();

}  // namespace testsupport
