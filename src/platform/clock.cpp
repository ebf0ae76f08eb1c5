/*
 * Converts between civil dates and day counts in whole numbers, and tells the time from the system
 * or from a counter set by hand. FakeClock keeps its date as milliseconds, stored through
 * DaysFromCivil and read back through CivilFromDays, so midnight and month ends need no code of
 * their own. Set moves the date alone, Advance the date and the steady count together.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>

#include "platform/signals.h"

namespace platform {

std::int64_t DaysFromCivil(int year, int month, int day) {
  // The year is counted from March, which puts the leap day last; January and February belong to
  // the year before.
  year -= month <= 2;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(year - era * 400);
  // (153 * m + 2) / 5 is the number of days before month m counted from March: for April, m = 1,
  // it is 31.
  const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01 era is 4 and doe 135080, so 584388 + 135080 - 719468 gives 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

DateTime CivilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(days - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  DateTime out;
  out.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  out.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  out.year = static_cast<int>(yoe + era * 400) + (out.month <= 2);
  // The remainder is negative for early dates: day -5 gives -1, which becomes 6, a Saturday.
  const std::int64_t wd = (days - 719468 + 4) % 7;  // 1970-01-01 was a Thursday
  out.weekday = static_cast<int>(wd < 0 ? wd + 7 : wd);
  return out;
}

DateTime RealClock::Now() const {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  DateTime out;
  out.year = local.tm_year + 1900;
  out.month = local.tm_mon + 1;
  out.day = local.tm_mday;
  out.hour = local.tm_hour;
  out.minute = local.tm_min;
  out.second = local.tm_sec;
  out.millisecond = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  out.weekday = local.tm_wday;
  return out;
}

std::int64_t RealClock::SteadyMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A signal cuts the wait short, so the kit's next check ends the program without delay.
void RealClock::Sleep(int ms) {
  if (ms > 0) SleepUnlessSignalled(ms);
}

FakeClock::FakeClock(DateTime start) : epochMs_(0) { Set(start); }

void FakeClock::Set(const DateTime& when) {
  epochMs_ = DaysFromCivil(when.year, when.month, when.day) * 86400000 +
             ((when.hour * 60 + when.minute) * 60 + when.second) * 1000LL + when.millisecond;
}

// A zero or negative step is dropped, so the steady count cannot go back.
void FakeClock::Advance(std::int64_t ms) {
  if (ms <= 0) return;
  epochMs_ += ms;
  steadyMs_ += ms;
}

DateTime FakeClock::Now() const {
  const std::int64_t days = epochMs_ / 86400000;
  std::int64_t rest = epochMs_ % 86400000;
  DateTime out = CivilFromDays(days);
  out.hour = static_cast<int>(rest / 3600000);
  rest %= 3600000;
  out.minute = static_cast<int>(rest / 60000);
  rest %= 60000;
  out.second = static_cast<int>(rest / 1000);
  out.millisecond = static_cast<int>(rest % 1000);
  return out;
}

}  // namespace platform
