#pragma once
// The screen kit's date and time texts, in English.
#include <string>

#include "platform/clock.h"

namespace tui {

// Day name, month name, day and four-digit year: "Tuesday March 9, 1993".
std::string DateText(const platform::DateTime& when);
// 12-hour time without a leading zero, then " a.m." or " p.m.": "9:05:07 p.m.".
std::string TimeText(const platform::DateTime& when);

}  // namespace tui
