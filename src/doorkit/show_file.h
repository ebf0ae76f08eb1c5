#pragma once
// Shows a text file to the caller with its colour, paging and macro codes.
#include <string_view>

#include "doorkit/output.h"

namespace doorkit {

// A text or prompt colour of black is none: the file shows in the colour in force, and never pauses.
void ShowFile(Fg textColor, int pauseMode, Fg promptColor, std::string_view name, std::string_view dir);

}  // namespace doorkit
