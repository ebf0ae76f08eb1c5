#pragma once
// `telver --check`: what the door would find at a start with the same switches and environment,
// told one item a line, for a sysop who runs it in the node directory before the first caller.
// It writes, changes, removes and locks nothing.
#include <string>
#include <string_view>
#include <vector>

namespace door {

inline constexpr std::string_view kCheckSwitch = "--check";
inline constexpr std::string_view kCheckModemSwitch = "--check-modem";

// The arguments ask for the check (--check, or --check-modem, which also asks the modem).
bool CheckModeAsked(const std::vector<std::string>& args);

// Runs every check and prints its lines on standard output; returns 0 when all is in order, 1
// when the door would run with something off or skipped, 2 when it would not run.
int RunCheckMode(const std::vector<std::string>& args);

}  // namespace door
