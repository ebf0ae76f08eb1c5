#pragma once
// The kit's start-up: defaults of the session, environment variables, the bulletin board's system
// directory and directory checks.
#include <functional>
#include <string>
#include <string_view>

#include "doorkit/terminal_setup.h"

namespace doorkit {

// The kit's start code, run before the door's own start-up: load-time defaults, the local console,
// GetEnvironment, InitZQDoor, the kit's banner and its debug line. A RASEM naming a missing
// directory ends the program here with exit code 6. startTerminal puts the local console in place
// (tests that keep their fake devices pass one that does nothing).
// exitRoutine is OnExit while the kit starts, so that an end inside the start reaches the
// program's exit routine (the kit's defaults would leave the slot empty until the program fills it).
void StartKit(const std::function<void()>& startTerminal = [] { StartTerminal(); },
              const std::function<void()>& exitRoutine = [] {});

// Reads ZQ_DEBUG, OUTBUFF and RASEM into the session.
void GetEnvironment();
// Puts the session's defaults in place, keeping what GetEnvironment, InitVideo and DetectDesqView
// found, then the program directory, the start's date and time and the share retries.
void InitZQDoor();
// The bulletin board's system directory (from RA or QUICK by BbsType, else ".\"), normalised.
std::string GetSysDir();
// Checks that path names a directory that can be entered (the working directory never changes)
// and returns it with one trailing backslash; an empty path is the current directory, "\".
std::string NormalizeDir(std::string_view path);
// Reports a directory that cannot be entered, to the caller as well, and ends with exit code 6.
[[noreturn]] void DirChangeError(std::string_view path);

}  // namespace doorkit
