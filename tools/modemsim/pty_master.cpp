#include "modemsim/pty_master.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace modemsim {
namespace {

[[noreturn]] void ThrowErrno(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

}  // namespace

PtyMaster::PtyMaster() {
  fd_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) ThrowErrno("posix_openpt");
  char name[64];
  termios settings{};
  // The line discipline would otherwise echo and translate on the slave's behalf until the
  // program there sets raw mode itself: a RING sent before would come straight back as input.
  // On Linux the master's terminal settings are those of the slave.
  if (grantpt(fd_) != 0 || unlockpt(fd_) != 0 || ptsname_r(fd_, name, sizeof name) != 0 ||
      tcgetattr(fd_, &settings) != 0) {
    const int error = errno;
    Close();
    throw std::system_error(error, std::generic_category(), "pseudo-terminal set-up");
  }
  cfmakeraw(&settings);
  cfsetspeed(&settings, B2400);
  if (tcsetattr(fd_, TCSANOW, &settings) != 0) {
    const int error = errno;
    Close();
    throw std::system_error(error, std::generic_category(), "tcsetattr");
  }
  slavePath_ = name;
}

PtyMaster::~PtyMaster() { Close(); }

void PtyMaster::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool PtyMaster::SlaveHungUp() const {
  pollfd probe{.fd = fd_, .events = 0, .revents = 0};
  return ::poll(&probe, 1, 0) == 1 && (probe.revents & POLLHUP) != 0;
}

bool PtyMaster::SlaveHangsUpOnClose() const {
  termios settings{};
  return tcgetattr(fd_, &settings) == 0 && (settings.c_cflag & HUPCL) != 0;
}

}  // namespace modemsim
