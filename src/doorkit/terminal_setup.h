#pragma once
// Puts the real devices in place for the program: the local console and keyboard, and the clock.
// The console is on standard input and output (drawn when standard output is a terminal whose
// type can be drawn, headless otherwise), unless ZQ_CONSOLE puts it on a terminal of its own ("/dev/pts/4") or
// nowhere ("none"). When standard input or output is the caller's line, the console never uses
// them: it goes where ZQ_CONSOLE says, else nowhere. The caller's serial line is opened by
// InitFossil once the drop file has named it.
#include <string>
#include <string_view>
#include <vector>

namespace doorkit {

// When standard error is the caller's line, points it at the ZQ_CONSOLE terminal, or nowhere, so
// that no message for the sysop (nor one of the run-time library) can reach the caller. `lineFds`
// as for StartTerminal; run before anything is written.
void KeepStandardErrorOffTheLine(const std::vector<int>& lineFds = {});
// `lineFds`: descriptors the caller's line is known to be on beside those of ZQ_COM1..ZQ_COM4
// (a drop file's handle).
void StartTerminal(const std::vector<int>& lineFds = {});
// Why the local screen runs headless although its output is a terminal (its type is unknown or
// cannot place the cursor), for the activity log; empty when it is drawn or has no terminal.
std::string LocalScreenProblem();
// Text for the sysop that must stay in sight after the program (a refusal, a run-time error, the
// closing banner): written on the local screen now, and on the local terminal's own screen again
// once the full-screen mode has ended (the caller's line never gets it).
void WriteLastingLocalText(std::string_view text);
// Only the second half of that: for text already on the local screen.
void KeepOnLocalTerminal(std::string_view text);
// Restores the terminal at program end; the caller's line is left up.
void StopTerminal();
// Gives the terminal to another program (the sysop's shell) and takes it back, redrawing the
// local screen.
void SuspendTerminal();
void ResumeTerminal();
// A line for the activity log when the console is not where the sysop would look for it (no
// local screen, or a ZQ_CONSOLE terminal that could not be used); empty otherwise.
const std::string& ConsoleNote();

}  // namespace doorkit
