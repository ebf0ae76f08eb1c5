#pragma once
// Raising a caller's access in the drop files: the security level, the flags of NewFlags and the
// subscription date, written to each drop file in one write.
#include <cstdint>

namespace door {

// Security level := level (drop files and session), NewFlags applied, and, unless subDays is 0,
// the subscription date set to today plus subDays.
void RaiseAccess(std::uint16_t level, std::int16_t subDays);

// With UpdateSecurity, before the callback: a drop file the upgrade would write that cannot be
// written ends the door with exit code 5 and "<file> is not writable: no upgrade possible" in the
// log, before the caller is called back and listed in TELVER.OK without the upgrade.
void RequireUpgradeWritable();

}  // namespace door
