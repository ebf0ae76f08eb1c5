#pragma once
// Shows a text file to the caller with its colour, paging and macro codes.
#include <optional>
#include <string>
#include <string_view>

#include "doorkit/output.h"

namespace doorkit {

// A text or prompt colour of black is none: the file shows in the colour in force, and never pauses.
// A missing file is reported on the line, to the caller by its name alone (the server's directories
// are none of the caller's business) and on the local screen by the path tried, which is returned
// for the log; nothing is returned when the file was shown.
std::optional<std::string> ShowFile(Fg textColor, int pauseMode, Fg promptColor, std::string_view name,
                                    std::string_view dir);

}  // namespace doorkit
