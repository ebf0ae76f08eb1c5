/*
 * Keeps one shared set of device pointers and looks them up on each call, so a newly installed
 * clock or console takes effect at the next call.
 */
#include "doorkit/devices.h"

#include "platform/clock.h"
#include "platform/local_console.h"

namespace doorkit {

Devices& KitDevices() {
  static Devices devices;
  return devices;
}

platform::Clock& KitClock() {
  static platform::RealClock realClock;
  platform::Clock* clock = KitDevices().clock;
  return clock != nullptr ? *clock : realClock;
}

platform::LocalConsole& KitConsole() {
  static platform::StdoutConsole standardOutput;
  platform::LocalConsole* console = KitDevices().console;
  return console != nullptr ? *console : standardOutput;
}

}  // namespace doorkit
