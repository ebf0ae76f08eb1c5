#pragma once
// The door's exit routine, which the kit's exit handler calls once at every end of the program:
// converting the drop file back, the error log of abnormal ends, the closing banner.

namespace door {

// Reads the program's exit state (platform::ProgramExit()), reports and logs it, and clears the
// fault site so that no fault message of the run-time follows.
void Trapexit();
// What an exit code does on the way out: the closing banner, a log line, or the hang-up of a
// failed password (which ends the program with exit code 10).
void ExitAction(int code);
// Clears the screen and shows who wrote the door and where the caller is going back to.
void ShowExitBanner();

}  // namespace door
