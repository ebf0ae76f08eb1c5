#pragma once
// The door's start-up and its main sequence, in the order the door runs them.
#include <string>
#include <vector>

namespace door {

// The door's defaults, its command line, the drop files, the hook slots, the local-mode exit, the
// time top-up, the FOSSIL check, then the status line and the banner.
void StartDoor(const std::vector<std::string>& args);
// Entry checks, number selection, confirmation and the callback; returns when the door is done.
void RunMainSequence();
// The kit's start code, StartDoor and RunMainSequence: the whole run, short of the exit path.
void RunTelver(const std::vector<std::string>& args);

// Clears the screen and shows the bulletin board's name and the door's title on red.
void ShowBanner();

}  // namespace door
