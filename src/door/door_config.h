#pragma once
// Stand-in until the entry checks land with the door's copy of TELVER.CFG: the one configuration
// record the door reads its settings from.
#include "config/callback_config.h"

namespace door {

config::CallbackConfig& DoorConfig();

}  // namespace door
