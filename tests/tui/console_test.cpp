/*
 * Checks key reading, idling and delays with scripted keys and a fake clock, so the seconds
 * asserted here are counted and not really waited for.
 */
#include "tui/console.h"

#include <gtest/gtest.h>

#include "tui/console_fixture.h"

namespace tui {
namespace {

using ConsoleTest = testsupport::ConsoleFixture;
using platform::ascii::kEsc;

TEST_F(ConsoleTest, ReadsPlainAndExtendedKeys) {
  keys_.Type("a").Extended(platform::scan::kF10).Press(kEsc);
  EXPECT_EQ(console_.ReadKey(), Key::Plain('a'));
  EXPECT_EQ(console_.ReadKey(), Key::Extended(platform::scan::kF10));
  EXPECT_EQ(console_.ReadKey(), Key::Plain(kEsc));
}

TEST_F(ConsoleTest, IdleRoutineRunsOncePerSecondWhileNoKeyIsWaiting) {
  std::vector<int> secondsSeen;
  int presents = 0;
  console_.SetIdle([&] { secondsSeen.push_back(clock_.Now().second); });
  console_.SetPresent([&] { ++presents; });
  // The three pauses before the x give three idle runs. The clock starts at second 7, so they see
  // 7, 8 and 9, and the sleeps between add up to 3000 ms.
  keys_.Pause().Pause().Pause().Type("x");
  EXPECT_EQ(console_.ReadKey(), Key::Plain('x'));
  EXPECT_EQ(secondsSeen, (std::vector<int>{7, 8, 9}));
  EXPECT_EQ(presents, 3);
  EXPECT_EQ(clock_.TotalSleptMs(), 3000);
}

TEST_F(ConsoleTest, DelayShowsTheScreenThenWaits) {
  int presents = 0;
  console_.SetPresent([&] { ++presents; });
  console_.Delay(500);
  EXPECT_EQ(presents, 1);
  EXPECT_EQ(clock_.TotalSleptMs(), 500);
}

}  // namespace
}  // namespace tui
