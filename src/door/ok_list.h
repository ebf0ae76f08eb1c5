#pragma once
// TELVER.OK, the numbers already called back, shared by all nodes.
#include <string_view>

namespace door {

// Appends the line (cut to 80 characters) to TELVER.OK in the program directory.
void AddToOkList(std::string_view line);

}  // namespace door
