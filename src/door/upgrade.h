#pragma once
// The two operations that raise a caller's access after a verification (and on the EMSI and
// long-distance paths): the flag mask and the subscription date.
#include <cstdint>
#include <string>
#include <string_view>

namespace door {

// For each of the first 32 characters of mask (upper-cased) acting on flag k: 'X' sets it, '-'
// clears it, '*' inverts it, anything else leaves it. Each change is written to EXITINFO.BBS at once.
void ApplyFlagMask(std::string_view mask);

// Today plus days by calendar arithmetic, as MM-DD-YY.
std::string SubDateAfter(std::int16_t days);

// Sets the caller's subscription date to today plus days and logs it.
void SetSubDays(std::int16_t days);

}  // namespace door
