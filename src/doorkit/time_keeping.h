#pragma once
// The kit's clock work: the periodic check run inside every input and output call, the minute
// countdown of the caller's time, the wait for input, and the kit's exit handler.

namespace doorkit {

// The periodic check run inside every input and output call: status line every 5 seconds, the
// minute countdown, the carrier watch. May end the program (1 carrier, 2 time, 3 inactivity).
void DoorTick();
// Shows the local screen model on the sysop's terminal now (the end of a display, a wait); the
// periodic check does so itself at most once per check interval.
void PresentLocalScreen();
void MinuteTick();
// Changes TimeLeft by `minutes`, held within its 16-bit range instead of wrapping.
void AdjustTimeLeft(int minutes);
// Blocks until the local keyboard (or, with `watchLine`, the caller's line) may have input, or
// the next second of the kit's clock begins; never longer. On a clock without real devices to
// wait on (the tests' fakes) the clock itself is advanced.
void WaitForInput(bool watchLine);

// The kit's exit handler: ESC [0m to the local screen only, then OnExit. Runs once at every end.
void KitExitHandler();

}  // namespace doorkit
