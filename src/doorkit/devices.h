#pragma once
// The devices the kit talks to: clock, local console, serial line and local keyboard. The program
// installs the real ones at start; tests install fakes, so every wait and tick is deterministic.
namespace platform {
class Clock;
class LocalConsole;
class SerialPort;
class Keyboard;
}  // namespace platform

namespace doorkit {

struct Devices {
  platform::Clock* clock = nullptr;
  platform::LocalConsole* console = nullptr;
  platform::SerialPort* port = nullptr;       // the caller's line; none until the port is opened
  platform::Keyboard* keyboard = nullptr;     // the local keyboard; none means no local keys
};

Devices& KitDevices();
// The clock and console in use: the installed ones, else the real clock and standard output.
platform::Clock& KitClock();
platform::LocalConsole& KitConsole();

}  // namespace doorkit
