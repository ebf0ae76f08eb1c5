// Measures the processor time of a door that waits for a key until the inactivity limit ends the
// call: a remote caller on a pseudo-terminal who sends nothing, a local keyboard with nothing
// typed, the real clock. Prints the wall time, the processor time and their ratio.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "doorkit/devices.h"
#include "doorkit/fossil.h"
#include "doorkit/input.h"
#include "doorkit/session.h"
#include "platform/clock.h"
#include "platform/local_console.h"
#include "platform/run_error.h"
#include "platform/terminal_keyboard.h"

namespace {

double ProcessorSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main() {
  // The caller's modem: the other side of a pseudo-terminal, held open and silent.
  const int modem = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (modem < 0 || ::grantpt(modem) != 0 || ::unlockpt(modem) != 0) return 1;
  ::setenv("ZQ_COM1", ::ptsname(modem), 1);
  // The sysop's keyboard: a pipe nobody writes to.
  int keys[2];
  if (::pipe(keys) != 0) return 1;

  platform::RealClock clock;
  platform::ModelConsole console;
  platform::TerminalKeyboard keyboard(clock, keys[0]);
  doorkit::KitDevices() = doorkit::Devices{&clock, &console, nullptr, &keyboard};
  doorkit::DoorSession& session = doorkit::Session();
  session.LocalMode = false;
  session.TimeLeft = 60;
  if (!doorkit::FossilInstalled()) return 1;

  const auto start = std::chrono::steady_clock::now();
  const double processorAtStart = ProcessorSeconds();
  int code = 0;
  try {
    doorkit::GetKey();
  } catch (const platform::ProgramEnd& end) {
    code = end.code;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double processor = ProcessorSeconds() - processorAtStart;
  std::printf("exit code %d after %.1f s of waiting; processor time %.3f s = %.4f%% of one core\n", code, wall,
              processor, 100.0 * processor / wall);
  return 0;
}
