#include "doorkit/chat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "doorkit/output.h"
#include "doorkit/session.h"
#include "doorkit/time_keeping.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "support/terminal_fixture.h"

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

// Local keys that become ready at set times on the test's clock, so a test can play the sysop and
// the caller in turn.
class TimedKeyboard final : public platform::Keyboard {
 public:
  explicit TimedKeyboard(const platform::Clock& clock) : clock_(clock) {}
  bool KeyWaiting() override { return !keys_.empty() && keys_.front().first <= clock_.SteadyMs(); }
  std::uint8_t ReadKey() override {
    const std::uint8_t key = keys_.front().second;
    keys_.pop_front();
    readAsText.push_back(textExpected);
    return key;
  }
  void TypeAt(std::int64_t ms, std::string_view bytes) {
    for (char c : bytes) keys_.emplace_back(ms, static_cast<std::uint8_t>(c));
  }
  void ExpectText(bool on) override { textExpected = on; }
  bool textExpected = false;
  std::vector<bool> readAsText;  // whether text was expected as each key was read

 private:
  const platform::Clock& clock_;
  std::deque<std::pair<std::int64_t, std::uint8_t>> keys_;
};

class ChatTest : public testsupport::TerminalTest {
 protected:
  ChatTest() {
    KitDevices().keyboard = &timedKeyboard;
    session.TimeLeft = 60;
    GoRemote();
    DoorTick();
    session.SysopKeysOn = true;
    session.StatusLineOn = true;
  }

  // The sysop's and the caller's keys, one turn a second apart; the sysop's Esc ends the chat.
  void Sysop(std::string_view keys) { timedKeyboard.TypeAt(NextTurn(), keys); }
  void Caller(std::string_view keys) { port.TypeAt(NextTurn(), keys); }

  // Runs the chat and returns what the caller received between the greeting and the farewell.
  std::string Chat() {
    Sysop(std::string{platform::ascii::kEsc});
    session.CurBg = Bg::kBlack, session.CurFg = Fg::kWhite, session.CurBlink = false;
    port.ClearSent();
    SysopChat();
    std::string sent = port.Sent();
    EXPECT_EQ(sent.substr(0, kGreeting.size()), kGreeting);
    EXPECT_EQ(sent.substr(sent.size() - kFarewell.size()), kFarewell);
    return sent.substr(kGreeting.size(), sent.size() - kGreeting.size() - kFarewell.size());
  }

  static std::string Erase(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += "\b \b";
    return out;
  }

  static inline const std::string kYellow = "\x1b[0;1;33;40m";
  static inline const std::string kGreen = "\x1b[0;1;32;40m";
  static inline const std::string kCyan = "\x1b[0;1;36;40m";
  static inline const std::string kGreeting =
      "\x1b[23;1H" + kYellow + " SYSOP Breaking In For Chat...." + std::string(47, ' ') + "\r\n\r\n";
  static inline const std::string kFarewell = "\r\n" + kYellow + " SYSOP leaving Chat... ";

  TimedKeyboard timedKeyboard{clock};

 private:
  std::int64_t NextTurn() { return turnMs_ += 1000; }
  std::int64_t turnMs_ = 0;
};

TEST_F(ChatTest, BothSidesTypeInTheirColoursAndOnlyTheSysopsEscEnds) {
  Sysop("Hi\r");
  Caller("yo\x1b!\x01\r");  // the caller's Esc and other control keys are ignored
  Sysop("ok");
  EXPECT_EQ(Chat(), kGreen + "Hi\r\n" + kCyan + "yo!\r\n" + kGreen + "ok");

  const platform::TextScreen& screen = console.Screen();
  EXPECT_EQ(ScreenRow(20), "Hi");
  EXPECT_EQ(ScreenRow(21), "yo!");
  EXPECT_EQ(screen.At(20, 1).attr, 0x0A);
  EXPECT_EQ(screen.At(21, 1).attr, 0x0B);
  // The local copy ends with a space of its own before the farewell.
  EXPECT_EQ(ScreenRow(22), "ok");
  EXPECT_EQ(ScreenRow(23), " SYSOP leaving Chat...");
  EXPECT_TRUE(session.SysopKeysOn);
}

TEST_F(ChatTest, StatusLineIsPaintedAtTheEndEvenWhenSwitchedOff) {
  session.StatusMode = 10;
  session.StatusLineOn = false;
  Sysop("x");
  Chat();
  EXPECT_EQ(console.Screen().At(24, 1).attr, 0x70);
  EXPECT_EQ(console.Screen().At(25, 80).attr, 0x70);
  EXPECT_FALSE(session.StatusLineOn);
}

TEST_F(ChatTest, TheSysopsKeysAreTextWhileTheChatRunsOnly) {
  Sysop("x");
  Chat();
  EXPECT_EQ(timedKeyboard.readAsText, std::vector<bool>(2, true)) << "an accented letter is a letter, not Alt";
  EXPECT_FALSE(timedKeyboard.textExpected) << "and an Alt key again after it";
}

TEST_F(ChatTest, HotKeysRestWhileFunctionKeysStillWork) {
  int hangUps = 0;
  session.SysopKeys[0] = SysopKey{ExtendedKeyCode(platform::scan::kAltH), [&] { ++hangUps; }};
  Sysop(ExtendedKeyCode(platform::scan::kAltH));
  Sysop(ExtendedKeyCode(platform::scan::kF2));
  Sysop("x");
  EXPECT_EQ(Chat(), kGreen + "x");
  EXPECT_EQ(hangUps, 0);
  EXPECT_EQ(session.StatusMode, 2);
}

TEST_F(ChatTest, BackspaceErasesOnBothScreensAndOnAnEmptyLineLeavesItEmpty) {
  Caller("ab\b");
  Sysop("\r\b");
  // After the erase on the empty line, 65 more characters still fit before the wrap.
  Sysop(std::string(65, 'z') + "Q");
  const std::string sent = Chat();
  EXPECT_EQ(sent, kCyan + "ab\b \b\r\n\b \b" + kGreen + std::string(65, 'z') + "\r\nQ");
}

TEST_F(ChatTest, LongLinesWrap) {
  struct Case {
    std::string typed;
    std::string sent;  // after the colour sequence
  };
  const std::string words = std::string(50, 'w') + " wordy";  // 56 characters
  const Case cases[] = {
      // The 66th character moves the word it ends, with itself, to the next line; the line above
      // loses the shown part and the space in front of it.
      {words + " longwords", words + " longword" + Erase(9) + "\r\nlongwords"},
      // A space as the 66th character only starts a new line.
      {std::string(65, 'a') + " b", std::string(65, 'a') + "\r\nb"},
      // Without a space the line breaks hard at the limit.
      {std::string(70, 'h'), std::string(65, 'h') + "\r\nhhhhh"},
      // The carried word starts the next line's count.
      {std::string(60, 'a') + " bcdefgh" + std::string(60, 'i'),
       std::string(60, 'a') + " bcde" + Erase(5) + "\r\nbcdefgh" + std::string(58, 'i') + "\r\nii"},
  };
  for (const Case& c : cases) {
    Sysop(c.typed);
    EXPECT_EQ(Chat(), kGreen + c.sent) << c.typed;
  }
}

}  // namespace
}  // namespace doorkit
