/*
 * Plays the terminal's side of the mode 1036 exchange by hand, passing answers and times in as
 * plain numbers, so no terminal or clock takes part. Start gives the first query and each Answer
 * returns the bytes to send next. What the answers added up to then decides how eighth-bit
 * characters are read and what is sent at the end and on resuming.
 */
#include "platform/meta_escape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

constexpr const char* kQuery = "\x1b[?1036$p";
constexpr const char* kSetAndQuery = "\x1b[?1036h\x1b[?1036$p";

TEST(MetaSendsEscapeTest, TheFirstAnswerDecidesWhetherTheSetIsSentAndTheSecondWhatTheKeysAre) {
  struct Case {
    const char* terminal;
    std::vector<int> states;  // the answers, in order (none: no answer)
    std::vector<std::string> replies;
    bool eighthBitAlt;
    std::string end;
  };
  // State 2 brings the set and a second query, whose answer decides the keys: {2, 1} leaves
  // eighth-bit Alt off, {2, 2} turns it on.
  const Case cases[] = {
      {"xterm with its defaults", {2, 1}, {kSetAndQuery, ""}, false, "\x1b[?1036l"},
      {"xterm where the sysop set it already", {1}, {""}, false, ""},
      {"a terminal that does not take the set", {2, 2}, {kSetAndQuery, ""}, true, "\x1b[?1036l"},
      {"a terminal that keeps it off for good", {4}, {""}, true, ""},
      {"a terminal that does not know the mode", {0}, {""}, false, ""},
      {"a terminal that does not answer (tmux, rxvt-unicode)", {}, {}, false, ""},
  };
  for (const Case& c : cases) {
    MetaSendsEscape mode;
    EXPECT_EQ(mode.Start(1000), kQuery) << c.terminal;
    EXPECT_EQ(mode.Answer(25, 1, 1001), "") << "another mode's answer is not this one's";
    std::vector<std::string> replies;
    for (int state : c.states) replies.emplace_back(mode.Answer(MetaSendsEscape::kMode, state, 1005));
    EXPECT_EQ(replies, c.replies) << c.terminal;
    // Without any state the first query is still open, so one more answer would be a real reply.
    if (!c.states.empty()) {
      EXPECT_EQ(mode.Answer(MetaSendsEscape::kMode, 2, 1010), "") << c.terminal << ": an answer nobody asked for";
    }
    EXPECT_EQ(mode.EighthBitIsAlt(), c.eighthBitAlt) << c.terminal;
    EXPECT_EQ(mode.EndSequence(), c.end) << c.terminal;
    EXPECT_EQ(mode.ResumeSequence(), c.end.empty() ? "" : "\x1b[?1036h") << c.terminal;
  }
}

TEST(MetaSendsEscapeTest, AnAnswerIsDueForABoundedTimeAfterEachQuery) {
  MetaSendsEscape mode;
  EXPECT_EQ(mode.AnswerDueUntilMs(), -1) << "nothing asked yet";
  mode.Start(1000);
  EXPECT_EQ(mode.AnswerDueUntilMs(), 1000 + MetaSendsEscape::kAnswerWaitMs);
  mode.Answer(MetaSendsEscape::kMode, 2, 1020);
  // The wait counts from the answer at 1020, not from Start at 1000.
  EXPECT_EQ(mode.AnswerDueUntilMs(), 1020 + MetaSendsEscape::kAnswerWaitMs) << "the query after the set";
  mode.Answer(MetaSendsEscape::kMode, 1, 1030);
  EXPECT_EQ(mode.AnswerDueUntilMs(), -1);
}

}  // namespace
}  // namespace platform
