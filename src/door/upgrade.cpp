/*
 * Turns a sysop's settings into changes of the caller's record: a flag mask is walked character by
 * character, and a day count becomes a date text that is logged and then stored.
 */
#include "door/upgrade.h"

#include <cstdio>

#include "door/activity_log.h"
#include "doorkit/devices.h"
#include "doorkit/drop_files.h"
#include "doorkit/strings.h"
#include "platform/clock.h"

namespace door {

void ApplyFlagMask(std::string_view mask) {
  constexpr int kSetFlag = 1;
  constexpr int kClearFlag = 2;
  const std::size_t count = std::min<std::size_t>(mask.size(), 32);
  // Position picks the flag, counted from 1: "X-*" sets flag 1, clears flag 2 and inverts flag 3.
  for (std::size_t i = 0; i < count; ++i) {
    const int flag = static_cast<int>(i) + 1;
    switch (doorkit::UpCase(mask[i])) {
      case 'X': doorkit::SetUserFlag(flag, kSetFlag); break;
      case '-': doorkit::SetUserFlag(flag, kClearFlag); break;
      case '*': doorkit::ToggleUserFlag(flag); break;
      default: break;
    }
  }
}

std::string SubDateAfter(std::int16_t days) {
  const platform::DateTime today = doorkit::KitClock().Now();
  // Going through a day number carries over month ends and leap days: 02-28-24 plus 2 gives
  // 03-01-24.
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
