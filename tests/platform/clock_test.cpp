/*
 * Checks a clock that moves only when told to, and the conversion between calendar dates and day
 * counts from 1970-01-01.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(FakeClock, SleepAdvancesTimeOfDayAcrossMidnightAndTheDate) {
  FakeClock clock(DateTime{1993, 12, 31, 23, 59, 58});
  // 58s plus 2.5s makes 60.5s, so the carry runs through minute, hour, day, month and year and
  // leaves 500ms.
  clock.Sleep(2500);
  const DateTime now = clock.Now();
  EXPECT_EQ(now.year, 1994);
  EXPECT_EQ(now.month, 1);
  EXPECT_EQ(now.day, 1);
  EXPECT_EQ(now.hour, 0);
  EXPECT_EQ(now.minute, 0);
  EXPECT_EQ(now.second, 0);
  EXPECT_EQ(now.millisecond, 500);
  EXPECT_EQ(now.weekday, 6);  // a Saturday
  EXPECT_EQ(clock.SteadyMs(), 2500);
}

TEST(FakeClock, SettingTheTimeLeavesTheSteadyCountAlone) {
  FakeClock clock;
  clock.Advance(1000);
  clock.Set(DateTime{2000, 2, 29, 12, 0, 0});
  EXPECT_EQ(clock.SteadyMs(), 1000);
  EXPECT_EQ(clock.Now().day, 29);
  EXPECT_EQ(clock.Now().weekday, 2);  // a Tuesday
}

TEST(CivilDays, RoundTripOverCenturiesAndLeapYears) {
  for (std::int64_t days = -800000; days <= 800000; days += 997) {
    const DateTime date = CivilFromDays(days);
    EXPECT_EQ(DaysFromCivil(date.year, date.month, date.day), days);
  }
  EXPECT_EQ(DaysFromCivil(1970, 1, 1), 0);
  // 2000 has a 29 February, 1900 has none: a century year is a leap year only if 400 divides it.
  EXPECT_EQ(DaysFromCivil(2000, 3, 1) - DaysFromCivil(2000, 2, 28), 2);
  EXPECT_EQ(DaysFromCivil(1900, 3, 1) - DaysFromCivil(1900, 2, 28), 1);
}

}  // namespace
}  // namespace platform
