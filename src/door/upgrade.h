#pragma once
// The subscription date a caller's access is raised (or a refused caller's lowered) to.
#include <cstdint>
#include <string>

namespace door {

// Today plus days by calendar arithmetic, as MM-DD-YY.
std::string SubDateAfter(std::int16_t days);

// Sets the caller's subscription date to today plus days and logs it.
void SetSubDays(std::int16_t days);

}  // namespace door
