#pragma once
// The check mode, `telver --check`: with the switches and environment of a real start, from the
// node directory, tells the sysop what the door would do, one line per item with a plain verdict.
// It writes, changes, removes and locks nothing; it opens the caller's line only where no live lock
// names it and no other process holds it, without blocking and without taking it as its terminal,
// and puts back every setting it changes; drop files and lock files are read as the door reads
// them, never opened unless regular.
#include <cstdio>
#include <string>
#include <vector>

namespace door {

inline constexpr std::string_view kCheckSwitch = "--check";
// The check with an AT command to the modem on a line it may open.
inline constexpr std::string_view kCheckModemSwitch = "--check-modem";

// True when the arguments ask for the check mode (either switch).
bool CheckRequested(const std::vector<std::string>& args);
bool ModemCheckRequested(const std::vector<std::string>& args);

// Runs every check, reports on out and returns the exit code: 0 when everything is in order, 1
// when the door would run with something off or skipped, 2 when it would not run at all.
int RunCheck(const std::vector<std::string>& args, std::FILE* out);

}  // namespace door
