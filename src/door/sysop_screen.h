#pragma once
// Text files of the sysop's making in the program directory that replace the door's built-in
// screens.
#include <string_view>

namespace door {

// Shows the program directory's file `name` (no colour, no pausing) when it exists; false when
// there is none, so the built-in screen is shown instead. A name without an extension stands for
// its ".ANS" and ".ASC" forms, of which the display picks one by the caller's graphics.
bool ShowSysopScreen(std::string_view name);

}  // namespace door
