/*
 * Holds the one DoorState that Door() hands out by reference and joins a callback number from its
 * parts.
 */
#include "door/door_state.h"

#include <algorithm>
#include <string_view>

namespace door {
namespace {
DoorState state;
}

std::string CallbackNumberParts::CallersPart() const {
  // Clamped so the unsigned subtraction cannot wrap; a 5-character prefix leaves room for 15.
  const std::size_t room = kCallbackNumberMax - std::min(prefix.size(), kCallbackNumberMax);
  return std::string(std::string_view(chosen).substr(std::min(areaCodeLeftOut, chosen.size()), room));
}

std::string CallbackNumberParts::Text() const { return prefix.substr(0, kCallbackNumberMax) + CallersPart(); }

DoorState& Door() { return state; }
void ResetDoor() { state = DoorState{}; }

}  // namespace door
