#pragma once
// TELVER as a process: its arguments, its signals, the one exit path and the exit code.

namespace door {

// Runs the door for one caller and returns the process's exit code.
int TelverMain(int argc, char** argv);

}  // namespace door
