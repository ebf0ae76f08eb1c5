#pragma once
// Times as people write them on a command line or in a script: "1.5s", "200ms", or a bare
// number of seconds.
#include <optional>
#include <string_view>

#include "modemsim/modem_types.h"

namespace modemsim {

// The time, or nothing when the text is not one (or longer than a day).
std::optional<Millis> ParseDuration(std::string_view text);

}  // namespace modemsim
