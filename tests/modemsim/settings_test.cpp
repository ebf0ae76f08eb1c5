/*
 * Checks how a list of command-line words becomes Settings, whose pair part describes the two
 * modems, their timing and the outcomes of coming dials, and whose run part says when and how the
 * run ends. One test takes an empty list for the defaults, one passes a long list and looks at
 * where each value lands, and one expects a UsageError that names the faulty option.
 */
#include "modemsim/settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace modemsim {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(Settings, DefaultsAreThoseOfARealLine) {
  const Settings settings = ParseArguments({});
  EXPECT_TRUE(settings.pair.bbs.echo);
  EXPECT_EQ(settings.pair.bbs.guard, 1s);
  EXPECT_EQ(settings.pair.timing.ringInterval, 2s);
  EXPECT_FALSE(settings.pair.timing.reportRinging);
  EXPECT_TRUE(settings.pair.dialPlan.empty());
  EXPECT_FALSE(settings.run.dropAfter);
  EXPECT_FALSE(settings.run.closeOnHangup);
}

TEST(Settings, SwitchesSetWhatTheyName) {
  const Settings settings = ParseArguments({
      "--no-echo", "--guard", "300ms", "--dial-delay", "0.1", "--ring-interval", "250ms", "--connect-delay", "2s",
      "--rings", "4", "--ringing", "--no-dial-tone", "1", "--busy", "2", "--no-answer", "1", "--voice", "0",
      "--silent-to", "ATZ", "--error-to", "&K3", "--garbage-to", "ATX", "--drop-after", "5",
      "--close-on-hangup", "--pty-file", "p", "--transcript", "t", "--time-limit", "90s", "--linger", "0",
      "--echo-delay", "9ms", "--dial-result", "DELAYED", "--connect-report", "CARRIER 28800|PROTOCOL: LAPM|CONNECT 28800"});
  EXPECT_FALSE(settings.pair.bbs.echo);
  EXPECT_EQ(settings.pair.bbs.echoDelay, 9ms);
  // Echo, its delay and the guard time go to both modems, whereas the connect report and the
  // faults go to the BBS side alone.
  EXPECT_EQ(settings.pair.caller.echoDelay, 9ms);
  EXPECT_THAT(settings.pair.bbs.connectReport, ElementsAre("CARRIER 28800", "PROTOCOL: LAPM", "CONNECT 28800"));
  EXPECT_TRUE(settings.pair.caller.connectReport.empty());
  EXPECT_FALSE(settings.pair.caller.echo);
  EXPECT_EQ(settings.pair.caller.guard, 300ms);
  // A bare number is in seconds, so "0.1" gives 100ms.
  EXPECT_EQ(settings.pair.timing.dialDelay, 100ms);
  EXPECT_EQ(settings.pair.timing.ringInterval, 250ms);
  EXPECT_EQ(settings.pair.timing.connectDelay, 2s);
  EXPECT_EQ(settings.pair.timing.rings, 4);
  EXPECT_TRUE(settings.pair.timing.reportRinging);
  // Counts unfold into one entry per dial, in the order given: one without dial tone, two busy,
  // one unanswered, none for "--voice", "0", and a last one for the word DELAYED, whose text is
  // kept in dialWords.
  EXPECT_THAT(settings.pair.dialPlan, ElementsAre(DialOutcome::kNoDialTone, DialOutcome::kBusy, DialOutcome::kBusy,
                                                  DialOutcome::kNoAnswer, DialOutcome::kWord));
  EXPECT_THAT(settings.pair.dialWords, ElementsAre("DELAYED"));
  EXPECT_THAT(settings.pair.bbs.faults.silentTo, ElementsAre("ATZ"));
  EXPECT_THAT(settings.pair.bbs.faults.errorTo, ElementsAre("&K3"));
  EXPECT_THAT(settings.pair.bbs.faults.garbageTo, ElementsAre("ATX"));
  EXPECT_TRUE(settings.pair.caller.faults.silentTo.empty()) << "the caller's modem behaves";
  EXPECT_EQ(settings.run.dropAfter, 5s);
  EXPECT_TRUE(settings.run.closeOnHangup);
  EXPECT_EQ(settings.run.ptyFile, "p");
  EXPECT_EQ(settings.run.transcriptFile, "t");
  EXPECT_EQ(settings.run.timeLimit, 90s);
  EXPECT_EQ(settings.run.linger, 0s);
}

TEST(Settings, TellsWhatIsWrongWithAnArgument) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--bussy", "2"}, "unknown option \"--bussy\""},
      {{"--busy"}, "--busy needs N"},
      {{"--busy", "x"}, "--busy: not a count"},
      {{"--rings", "0"}, "--rings: not a count from 1"},
      {{"--guard", "1m"}, "--guard: not a time"},
  };
  for (const auto& [args, message] : cases) {
    try {
      ParseArguments(args);
      // ADD_FAILURE records the miss and lets the loop go on; FAIL would return and leave the
      // remaining cases unchecked.
      ADD_FAILURE() << args[0];
    } catch (const UsageError& error) {
      EXPECT_THAT(error.what(), HasSubstr(message));
    }
  }
  EXPECT_THAT(Usage(), HasSubstr("  --busy N                the next N dials get BUSY\n"));
}

}  // namespace
}  // namespace modemsim
