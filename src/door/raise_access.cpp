/*
 * Hands level, flag mask and day count to their setters; a negative count passes too.
 */
#include "door/raise_access.h"

#include "door/door_state.h"
#include "door/upgrade.h"
#include "doorkit/drop_files.h"

namespace door {

void RaiseAccess(std::uint16_t level, std::int16_t subDays) {
  doorkit::SetSecurityLevel(level);
  ApplyFlagMask(Door().Config.NewFlags);
  if (subDays != 0) SetSubDays(subDays);
}

}  // namespace door
