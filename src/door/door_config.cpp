// Stand-in until the entry checks land with the door's configuration copy.
#include "door/door_config.h"

namespace door {

config::CallbackConfig& DoorConfig() {
  static config::CallbackConfig copy;
  return copy;
}

}  // namespace door
