/*
 * Works out a subscription date from today's date and a day count, and sets it.
 */
#include "door/upgrade.h"

#include <cstdio>

#include "door/activity_log.h"
#include "doorkit/devices.h"
#include "doorkit/drop_files.h"
#include "doorkit/strings.h"
#include "platform/clock.h"

namespace door {

std::string SubDateAfter(std::int16_t days) {
  const platform::DateTime today = doorkit::KitClock().Now();
  // Adding to a serial day number carries across months and years: 25 December 1993 plus 10 gives
  // 01-04-94.
  const platform::DateTime date = platform::CivilFromDays(platform::DaysFromCivil(today.year, today.month, today.day) + days);
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%02d", date.month, date.day, date.year % 100);
  return text;
}

void SetSubDays(std::int16_t days) {
  const std::string date = SubDateAfter(days);
  WriteLog("Setting SubDate to " + date);
  doorkit::SetSubscriptionDate(date);
}

}  // namespace door
