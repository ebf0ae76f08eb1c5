// The endings that cut a call short throw away what the caller's line still holds of the output
// before them (the rest of a display), then send their own last lines, then hang up.
#include <signal.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "door/exit_codes.h"
#include "door/hot_keys.h"
#include "door/trapexit.h"
#include "doorkit/fossil.h"
#include "doorkit/output.h"
#include "doorkit/session.h"
#include "doorkit/time_keeping.h"
#include "platform/signals.h"
#include "support/terminal_fixture.h"

namespace door {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class AbruptEndingTest : public testsupport::TerminalTest {
 protected:
  AbruptEndingTest() {
    GoRemote();
    doorkit::DoorTick();  // the first tick counts a minute
    session.BbsName = "Test Board";
  }

  // The port's events from the n-th on.
  std::vector<std::string> EventsFrom(std::size_t n) const {
    return {port.Events().begin() + static_cast<std::ptrdiff_t>(n), port.Events().end()};
  }
};

TEST_F(AbruptEndingTest, WhatWasQueuedIsPurgedBeforeTheEndingsOwnLinesAndTheHangUp) {
  struct Case {
    const char* what;
    std::function<void()> ending;
    int exitCode;
  };
  platform::InstallSignalHandlers();
  const Case cases[] = {
      {"hang-up key", [] { HangUpKey(); }, exit_code::kHangUp},
      {"termination signal", [] { ::raise(SIGTERM), doorkit::DoorTick(); }, platform::kSignalBreakExit},
      {"interrupt signal", [] { ::raise(SIGINT), doorkit::DoorTick(); }, platform::kSignalBreakExit},
      {"time limit", [this] { session.TimeLeft = 1, doorkit::MinuteTick(); }, exit_code::kTimeLimit},
      {"inactivity",
       [this] { session.Waiting = true, session.IdleCount = 1, doorkit::MinuteTick(); },
       exit_code::kInactivity},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    session.LocalMode = false;
    session.TimeLeft = 30;
    session.Ending = false;
    const std::size_t eventsBefore = port.Events().size();
    doorkit::WriteText(doorkit::Bg::kBlack, doorkit::Fg::kLightGrey, false, "the rest of a display");
    const int code = ExitCodeOf(c.ending);
    EXPECT_EQ(code, c.exitCode);
    session.Ending = true;  // as the exit handler runs
    ExitCodeOf([code] { ExitAction(code); });
    doorkit::WriteText(doorkit::Bg::kBlack, doorkit::Fg::kLightGrey, false, "");
    const std::vector<std::string> events = EventsFrom(eventsBefore);
    ASSERT_GE(events.size(), 2u);
    EXPECT_THAT(events[0], HasSubstr("the rest of a display"));
    EXPECT_EQ(events[1], "purge output");
    for (std::size_t i = 2; i < events.size(); ++i) EXPECT_NE(events[i], "purge output") << "purged twice";
    if (code == exit_code::kHangUp) {
      EXPECT_THAT(events, ::testing::Contains("dtr off"));
      EXPECT_EQ(events.back(), "dtr on");
    }
  }
}

TEST_F(AbruptEndingTest, TheEndingsLastLinesFollowThePurge) {
  const std::size_t eventsBefore = port.Events().size();
  session.TimeLeft = 1;
  doorkit::WriteText(doorkit::Bg::kBlack, doorkit::Fg::kLightGrey, false, "queued");
  EXPECT_EQ(ExitCodeOf([] { doorkit::MinuteTick(); }), exit_code::kTimeLimit);
  session.Ending = true;
  ShowExitBanner();
  port.SetDtr(false);  // only to have the bytes after the purge noted as an event
  EXPECT_THAT(EventsFrom(eventsBefore), ElementsAre(HasSubstr("queued"), "purge output",
                                                    HasSubstr("Returning you to Test Board"), "dtr off"));
}

// While the door dials the caller back the line carries the modem's commands: an ending then
// leaves them whole.
TEST_F(AbruptEndingTest, NothingIsPurgedWhileTheLineCarriesModemCommands) {
  platform::InstallSignalHandlers();
  session.LocalMode = true;
  const std::size_t eventsBefore = port.Events().size();
  ::raise(SIGTERM);
  EXPECT_EQ(ExitCodeOf([] { doorkit::DoorTick(); }), platform::kSignalBreakExit);
  EXPECT_THAT(EventsFrom(eventsBefore), ::testing::Not(::testing::Contains("purge output")));
}

// A normal end lets the output drain and purges nothing of it.
TEST_F(AbruptEndingTest, ANormalHangUpKeepsWhatWasQueued) {
  const std::size_t eventsBefore = port.Events().size();
  doorkit::WriteText(doorkit::Bg::kBlack, doorkit::Fg::kLightGrey, false, "last screen");
  EXPECT_EQ(ExitCodeOf([] { doorkit::HangUp(); }), exit_code::kHangUp);
  EXPECT_THAT(EventsFrom(eventsBefore), ElementsAre(HasSubstr("last screen"), "dtr off", "dtr on"));
}

}  // namespace
}  // namespace door
