#pragma once
// What `telver --help` and `telver --version` print.
#include <string_view>

namespace door {

std::string_view TelverUsage();
std::string_view TelverVersion();

}  // namespace door
