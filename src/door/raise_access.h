#pragma once
// Raising a caller's access in the drop files: the security level, the flags of NewFlags and the
// subscription date, each written to EXITINFO.BBS at once.
#include <cstdint>

namespace door {

// Security level := level (drop files and session), NewFlags applied, and, unless subDays is 0,
// the subscription date set to today plus subDays.
void RaiseAccess(std::uint16_t level, std::int16_t subDays);

}  // namespace door
