#include "doorkit/chat.h"

#include <gtest/gtest.h>

#include <string>

namespace doorkit {
namespace {

TEST(ChatWrap, BreaksAtTheLastSpaceOrHardAtTheLimit) {
  const std::string words = "the quick brown fox jumps over the lazy dog and keeps on running ";  // 65
  ASSERT_EQ(words.size(), kChatWrapLimit);
  struct Case {
    std::string line;  // the chat line with the new key appended
    std::string carried;
    std::size_t erase;
  };
  const Case cases[] = {
      // The word begun after the last space moves down with the new key; its shown part and the
      // space before it are erased.
      {"the quick brown fox jumps over the lazy dog and keeps on runningly", "runningly", 9},
      {words + "x", "x", 1},
      // The new key is the space: nothing to carry, nothing shown to erase.
      {std::string(65, 'a') + " ", "", 0},
      // No space at all: a hard break right before the new key.
      {std::string(66, 'z'), "z", 0},
  };
  for (const Case& c : cases) {
    const ChatWrap wrap = WrapChatLine(c.line);
    EXPECT_EQ(wrap.carried, c.carried) << c.line;
    EXPECT_EQ(wrap.erase, c.erase) << c.line;
  }
}

}  // namespace
}  // namespace doorkit
