// Measures the processor time of a door that waits 60 seconds for a key: a remote caller on a
// pseudo-terminal who sends nothing, a local keyboard on which the sysop presses a key after 60
// seconds, the real clock. Prints the processor time as a share of one core.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "bench_support.h"

#include "doorkit/devices.h"
#include "doorkit/fossil.h"
#include "doorkit/input.h"
#include "doorkit/session.h"
#include "platform/clock.h"
#include "platform/local_console.h"
#include "platform/run_error.h"
#include "platform/terminal_keyboard.h"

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

  constexpr auto kWait = std::chrono::seconds(60);
  std::thread sysop([&] {
    std::this_thread::sleep_for(kWait);
    (void)!::write(keys[1], "x", 1);
  });
  const auto start = std::chrono::steady_clock::now();
  const double processorAtStart = bench::ProcessorSeconds();
  int code = -1;
  try {
    doorkit::GetKey();
  } catch (const platform::ProgramEnd& end) {
    code = end.code;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double processor = bench::ProcessorSeconds() - processorAtStart;
  sysop.join();
  if (code != -1) return 1;  // the wait ended the call instead of returning the key
  bench::Row("Idle CPU of a door waiting 60 s for a key",
             bench::Format("%.4f %% of one core (%.3f s in %.0f s)", 100.0 * processor / wall, processor, wall));
  return 0;
}
