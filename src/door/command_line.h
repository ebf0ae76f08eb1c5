#pragma once
// The door's command line: /N<node>, /DEBUG, /L, /NOAC, /DOORSYS and /DOOR32, compared without
// regard to case.
#include <string>
#include <vector>

namespace door {

// Applies the arguments (without the program name) to the door's state and the kit's session.
// Arguments it does not know are ignored.
void ParseCommandLine(const std::vector<std::string>& args);

}  // namespace door
