/*
 * Sets the test clock to a given day and checks the two-digit-year date text that SubDateAfter
 * gives for a number of days ahead or back.
 */
#include "door/upgrade.h"

#include <gtest/gtest.h>

#include "support/kit_fixture.h"

namespace door {
namespace {

class UpgradeTest : public testsupport::KitTest {};

TEST_F(UpgradeTest, SubscriptionDateIsCalendarArithmetic) {
  struct Case {
    platform::DateTime today;
    std::int16_t days;
    const char* expected;
  };
  // March has 31 days, so the 16th plus 30 is day 46, April 15.
  const Case cases[] = {
      {{1993, 3, 16}, 30, "04-15-93"},
      {{1999, 12, 15}, 30, "01-14-00"},  // into the next century, two-digit year
      {{2024, 2, 28}, 1, "02-29-24"},    // leap day
      {{2023, 2, 28}, 1, "03-01-23"},
      {{1993, 3, 16}, -16, "02-28-93"},
      {{1993, 3, 16}, 1000, "12-11-95"},
  };
  for (const Case& c : cases) {
    clock.Set(c.today);
    EXPECT_EQ(SubDateAfter(c.days), c.expected) << c.today.year << "-" << c.today.month << "-" << c.today.day;
  }
}

}  // namespace
}  // namespace door
