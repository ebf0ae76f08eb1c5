// Measures the processor time of a door that waits 60 seconds for a key with its local screen
// drawn on a terminal (a pseudo-terminal whose other side a child process reads), while the
// terminal is resized every 5 seconds between 80x25 and 60x20: each resize wakes the wait and the
// screen is drawn whole, or the notice is. Prints the processor time as a share of one core.
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "bench_support.h"

#include "doorkit/devices.h"
#include "doorkit/fossil.h"
#include "doorkit/input.h"
#include "doorkit/session.h"
#include "platform/clock.h"
#include "platform/local_terminal.h"
#include "platform/run_error.h"
#include "platform/signals.h"

namespace {

// The other side of a pseudo-terminal, read and thrown away by a child, as a terminal emulator
// would; its own processor time is not the door's.
pid_t Drain(int master, int slave) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(slave);  // the door's end closing is what ends the child
    char buffer[4096];
    while (::read(master, buffer, sizeof buffer) > 0) {
    }
    ::_exit(0);
  }
  return child;
}

int OpenPseudoTerminal(int* slave) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return -1;
  *slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  return *slave < 0 ? -1 : master;
}

void SetSize(int fd, int cols, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(cols);
  size.ws_row = static_cast<unsigned short>(rows);
  ::ioctl(fd, TIOCSWINSZ, &size);
}

}  // namespace

int main() {
  int line = -1;
  const int modem = OpenPseudoTerminal(&line);
  int screen = -1;
  const int emulator = OpenPseudoTerminal(&screen);
  if (modem < 0 || emulator < 0) return 1;
  ::setenv("ZQ_COM1", ::ptsname(modem), 1);
  ::setenv("TERM", "xterm", 1);
  SetSize(screen, 80, 25);
  const pid_t drain = Drain(emulator, screen);
  int keys[2];  // the sysop's keyboard: a pipe nobody writes to until the end
  if (::pipe(keys) != 0) return 1;

  platform::InstallSignalHandlers();
  platform::RealClock clock;
  int code = -1;
  double wall = 0;
  double processor = 0;
  {
    platform::LocalTerminal terminal(clock, keys[0], screen);
    if (!terminal.Drawn()) return 1;
    doorkit::KitDevices() = doorkit::Devices{&clock, &terminal.Console(), nullptr, &terminal.Keyboard()};
    doorkit::DoorSession& session = doorkit::Session();
    session.LocalMode = false;
    session.TimeLeft = 60;
    session.StatusLineOn = true;
    if (!doorkit::FossilInstalled()) return 1;

    constexpr auto kWait = std::chrono::seconds(60);
    constexpr auto kResizeEvery = std::chrono::seconds(5);
    std::thread sysop([&] {
      const auto end = std::chrono::steady_clock::now() + kWait;
      for (int resizes = 1; std::chrono::steady_clock::now() + kResizeEvery < end; ++resizes) {
        std::this_thread::sleep_for(kResizeEvery);
        const bool small = resizes % 2 == 1;
        SetSize(screen, small ? 60 : 80, small ? 20 : 25);
        ::kill(::getpid(), SIGWINCH);  // as the kernel does for the terminal's foreground programs
      }
      std::this_thread::sleep_until(end);
      (void)!::write(keys[1], "x", 1);
    });
    const auto start = std::chrono::steady_clock::now();
    const double processorAtStart = bench::ProcessorSeconds();
    try {
      doorkit::GetKey();
    } catch (const platform::ProgramEnd& end) {
      code = end.code;
    }
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    processor = bench::ProcessorSeconds() - processorAtStart;
    sysop.join();
    doorkit::KitDevices() = doorkit::Devices{};
  }
  ::close(screen);
  ::close(emulator);
  ::waitpid(drain, nullptr, 0);
  if (code != -1) return 1;  // the wait ended the call instead of returning the key
  bench::Row("Idle CPU of a door waiting 60 s, drawn, resized every 5 s",
             bench::Format("%.4f %% of one core (%.3f s in %.0f s)", 100.0 * processor / wall, processor, wall));
  return 0;
}
