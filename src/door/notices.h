#pragma once
// Notices posted into the message base, the twit list, and the two ways a refused caller leaves.
#include <string_view>

namespace door {

// Posts the sysop's notice file fileName from the program directory as a private message, with
// extraText after an empty line when it is not empty. Nothing happens when the file is missing or
// no message board is set; the result goes to the activity log.
void PostNotice(std::string_view fileName, std::string_view extraText);
// Ends the flow for a caller who is not verified: exit code 0 after the NOTUSED.MSG notice.
[[noreturn]] void UserAbort(std::string_view reason);
// Takes the caller's access away, notes it in the twit list, drops the line and aborts.
[[noreturn]] void LockOut();
// Appends a dated entry to the twit list TELVER.TWT.
void AddToTwitList(std::string_view text);

}  // namespace door
