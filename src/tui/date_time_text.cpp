/*
 * Turns a clock reading into English text from fixed name tables and a 12-hour format, without
 * using the system's locale.
 */
#include "tui/date_time_text.h"

#include <array>
#include <cstdio>

namespace tui {

// Weekday 0 is Sunday and month 1 is January. The remainders wrap a weekday of 7 to Sunday and a
// month of 13 to January, so such values stay inside the tables.
std::string DateText(const platform::DateTime& when) {
  static constexpr std::array<const char*, 7> kDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};
  static constexpr std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",
                                                          "May",     "June",     "July",      "August",
                                                          "September", "October", "November", "December"};
  return std::string(kDays[static_cast<std::size_t>(when.weekday % 7)]) + " " +
         kMonths[static_cast<std::size_t>((when.month - 1) % 12)] + " " + std::to_string(when.day) + ", " +
         std::to_string(when.year);
}

std::string TimeText(const platform::DateTime& when) {
  // Hours 0 and 12 both show as 12, and hour 21 shows as 9; the a.m. or p.m. suffix tells them
  // apart.
  const int hour12 = when.hour % 12 == 0 ? 12 : when.hour % 12;
  char text[24];
  std::snprintf(text, sizeof text, "%d:%02d:%02d %s", hour12, when.minute, when.second,
                when.hour < 12 ? "a.m." : "p.m.");
  return text;
}

}  // namespace tui
