#include "platform/meta_escape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

TEST(MetaSendsEscapeTest, AnswersAroundTheRequestDecideTheKeysAndTheEnd) {
  struct Case {
    const char* terminal;
    std::vector<int> states;  // the answers to the two queries, in order (none: no answer)
    bool confirmed;
    std::string end;
  };
  const Case cases[] = {
      {"xterm with its defaults", {2, 1}, true, "\x1b[?1036l"},
      {"xterm where the sysop set it already", {1, 1}, true, ""},
      {"a terminal that keeps it off", {4, 4}, false, "\x1b[?1036l"},
      {"a terminal that does not know the mode", {0, 0}, false, "\x1b[?1036l"},
      {"a terminal that does not answer (tmux, the Linux console)", {}, false, "\x1b[?1036l"},
  };
  for (const Case& c : cases) {
    MetaSendsEscape mode;
    mode.Answer(25, 1);  // another mode's answer is not this one's
    for (int state : c.states) mode.Answer(MetaSendsEscape::kMode, state);
    EXPECT_EQ(mode.Confirmed(), c.confirmed) << c.terminal;
    EXPECT_EQ(mode.EndSequence(), c.end) << c.terminal;
  }
}

}  // namespace
}  // namespace platform
