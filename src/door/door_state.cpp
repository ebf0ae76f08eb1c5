#include "door/door_state.h"

namespace door {
namespace {
DoorState state;
}

DoorState& Door() { return state; }
void ResetDoor() { state = DoorState{}; }

}  // namespace door
