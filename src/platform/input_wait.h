#pragma once
// The one blocking wait of the programs: poll() on the local keyboard and the caller's line until
// either may have input or a time-out passes. Nothing busy-polls.
namespace platform {

class Clock;
class Keyboard;
class SerialPort;

// Blocks until `keyboard` or `line` (either may be null) may have input, or `timeoutMs` pass;
// a key the keyboard holds back (a lone Esc) shortens the wait to its delay. A line whose other
// side has gone is not waited on, so a wait never spins on it. Without descriptors to wait on
// (the fakes of tests) the time is slept on `clock`, which a FakeClock turns into an advance.
void WaitForInput(Clock& clock, Keyboard* keyboard, SerialPort* line, int timeoutMs);

}  // namespace platform
