#pragma once
// The check mode, `telver --check`: with the switches and environment of a real start, from the
// node directory, tells the sysop what the door would do, one line per item with a plain verdict.
// It writes, changes, removes and locks nothing, never opens the caller's line by name (opening a
// serial device raises its DTR) and reads its settings only through an inherited descriptor;
// drop files and lock files are read as the door reads them, never opened unless regular.
#include <cstdio>
#include <string>
#include <vector>

namespace door {

inline constexpr std::string_view kCheckSwitch = "--check";

// True when the arguments ask for the check mode.
bool CheckRequested(const std::vector<std::string>& args);

// Runs every check, reports on out and returns the exit code: 0 when everything is in order, 1
// when the door would run with something off or skipped, 2 when it would not run at all.
int RunCheck(const std::vector<std::string>& args, std::FILE* out);

}  // namespace door
