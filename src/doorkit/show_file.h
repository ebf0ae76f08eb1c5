#pragma once
// Shows a text file to the caller with its colour, paging and macro codes.
#include <string_view>

namespace doorkit {

void ShowFile(int textColor, int pauseMode, int promptColor, std::string_view name, std::string_view dir);

}  // namespace doorkit
