#pragma once
// Puts the real devices in place for the program: the local console (drawn on the terminal when
// standard output is one, headless otherwise), the local keyboard on standard input and the
// clock. The caller's serial line is opened by InitFossil once the drop file has named it.
#include <string>

namespace doorkit {

void StartTerminal();
// Why the local screen runs headless although its output is a terminal (its type is unknown or
// cannot place the cursor), for the activity log; empty when it is drawn or has no terminal.
std::string LocalScreenProblem();
// Restores the terminal at program end; the caller's line is left up.
void StopTerminal();
// Gives the terminal to another program (the sysop's shell) and takes it back, redrawing the
// local screen.
void SuspendTerminal();
void ResumeTerminal();

}  // namespace doorkit
