#pragma once
// Screening of a North American callback number before anything is dialled: joke numbers, the
// sysop's local exchanges, numbers of other users, numbers already called and barred numbers.
#include <span>
#include <string>
#include <string_view>

#include "door/users_file.h"

namespace door {

// Refuses joke numbers (LockOut), classifies the number as local or long distance and runs the
// duplicate and barred checks; afterwards CallbackNumber (with any dial prefix of TELVER.LOC in
// front), IsLocalCall and ScreenedNumber are set.
void ScreenNumber();

// Sets IsLocalCall from TELVER.LOC (head: the first seven characters of the number), gives
// CallbackNumber the dial prefix of the matching entry, then checks duplicates and barred
// numbers unless the number is long distance on a board that makes no long-distance callbacks.
void ClassifyNumber(std::string_view head);

// Ends the flow when another user of USERS.BBS in the users-file directory has one of numbers as
// data or voice phone.
void CheckUsersBbs(UsersLayout layout, std::span<const std::string> numbers);

}  // namespace door
