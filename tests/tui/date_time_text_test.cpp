/*
 * Checks the time and date texts against tables of fixed moments, chosen around midnight and noon
 * for the time.
 */
#include "tui/date_time_text.h"

#include <gtest/gtest.h>

namespace tui {
namespace {

TEST(DateTimeTextTest, TimeIsTwelveHourWithoutALeadingZero) {
  struct Case {
    int hour, minute, second;
    const char* text;
  };
  // Hours 0 and 12 both show as 12 and differ only in a.m. and p.m., while 13 shows as 1. Minutes
  // and seconds keep two digits.
  for (const Case& t : {Case{0, 0, 0, "12:00:00 a.m."}, Case{9, 5, 7, "9:05:07 a.m."}, Case{11, 59, 59, "11:59:59 a.m."},
                        Case{12, 0, 0, "12:00:00 p.m."}, Case{13, 1, 2, "1:01:02 p.m."}, Case{21, 5, 7, "9:05:07 p.m."},
                        Case{23, 59, 59, "11:59:59 p.m."}}) {
    platform::DateTime when;
    when.hour = t.hour;
    when.minute = t.minute;
    when.second = t.second;
    EXPECT_EQ(TimeText(when), t.text);
  }
}

TEST(DateTimeTextTest, DateNamesTheDayAndMonth) {
  struct Case {
    platform::DateTime when;
    const char* text;
  };
  // The last number of each date is its weekday, counted from 0 for Sunday, so 2 goes with
  // Tuesday.
  for (const Case& t : {Case{{1993, 3, 9, 0, 0, 0, 0, 2}, "Tuesday March 9, 1993"},
                        Case{{2024, 9, 25, 0, 0, 0, 0, 3}, "Wednesday September 25, 2024"},
                        Case{{2000, 1, 30, 0, 0, 0, 0, 0}, "Sunday January 30, 2000"},
                        Case{{1999, 12, 31, 0, 0, 0, 0, 5}, "Friday December 31, 1999"}}) {
    EXPECT_EQ(DateText(t.when), t.text);
  }
}

}  // namespace
}  // namespace tui
