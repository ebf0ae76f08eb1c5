#pragma once
// What `telsetup --help` and `telsetup --version` print.
#include <string_view>

namespace setup {

std::string_view TelsetupUsage();
std::string_view TelsetupVersion();

}  // namespace setup
