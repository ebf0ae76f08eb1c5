#pragma once
// Puts the real devices in place for the program: the local console (drawn on the terminal when
// standard output is one, headless otherwise), the local keyboard and the clock; the caller's
// serial line is opened by the serial layer once the drop file has named it.

namespace doorkit {

void StartTerminal();
// Restores the terminal at program end; the caller's line is left up.
void StopTerminal();

}  // namespace doorkit
