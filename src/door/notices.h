#pragma once
// Notices posted into the message base, the twit list, and the two ways a refused caller leaves.
#include <string_view>

namespace door {

void PostNotice(std::string_view fileName, std::string_view extraText);
[[noreturn]] void UserAbort(std::string_view reason);
[[noreturn]] void LockOut();
void AddToTwitList(std::string_view text);

}  // namespace door
