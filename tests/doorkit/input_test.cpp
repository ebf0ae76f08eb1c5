#include "doorkit/input.h"

#include <gtest/gtest.h>

#include <csignal>

#include <string>
#include <utility>
#include <vector>

#include "doorkit/output.h"
#include "doorkit/time_keeping.h"
#include "platform/keyboard.h"
#include "platform/signals.h"
#include "support/terminal_fixture.h"

namespace doorkit {
namespace {

using platform::scan::kAltD;
using platform::scan::kAltH;
using platform::scan::kUp;

constexpr std::int64_t kMinuteMs = 60'000;

class InputTest : public testsupport::TerminalTest {
 protected:
  InputTest() { session.TimeLeft = 60; }
};

TEST_F(InputTest, MinuteTicksCountTimeDownAndCallOnTimeLowThenEndWithTwo) {
  for (bool local : {true, false}) {
    int lowCalls = 0;
    session.TimeLeft = 3;
    session.LocalMode = local;
    session.OnTimeLow = [&] { ++lowCalls; };
    MinuteTick();
    EXPECT_EQ(session.TimeLeft, 2);
    EXPECT_EQ(lowCalls, 1);
    session.TimeLeft = 1;
    EXPECT_EQ(ExitCodeOf([] { MinuteTick(); }), 2);
    EXPECT_EQ(session.TimeLeft, 0);
  }
}

TEST_F(InputTest, FirstTickCountsAsANewMinuteAndLaterOnesOnlyAtTheBoundary) {
  DoorTick();
  EXPECT_EQ(session.TimeLeft, 59);
  clock.Advance(50'000);  // 14:05:59
  DoorTick();
  EXPECT_EQ(session.TimeLeft, 59);
  clock.Advance(1'000);
  DoorTick();
  EXPECT_EQ(session.TimeLeft, 58);
}

TEST_F(InputTest, FiveSecondTickEndsWithEightWhenTheBulletinBoardAsksForTheNode) {
  session.Bbs = BbsType::kRemoteAccess200;
  session.RaxitCheck = true;
  session.SemaphoreDir = dir.Path();
  clock.Set({1993, 3, 16, 14, 5, 5});  // the first second of a 5-second slot
  DoorTick();
  dir.Write("RAXIT1.ANY", "");
  clock.Advance(4'000);  // still the same 5-second slot: no check
  DoorTick();
  clock.Advance(1'000);
  EXPECT_EQ(ExitCodeOf([] { DoorTick(); }), 8);
}

TEST_F(InputTest, SignalsEndTheProgramAtTheNextTick) {
  platform::InstallSignalHandlers();
  GoRemote();
  ::raise(SIGINT);
  EXPECT_EQ(ExitCodeOf([] { DoorTick(); }), 255);
  EXPECT_FALSE(session.LocalMode);
  ::raise(SIGHUP);  // the caller's line hung up: as a lost carrier
  EXPECT_EQ(ExitCodeOf([] { GetKey(); }), 1);
  EXPECT_TRUE(session.LocalMode);
}

TEST_F(InputTest, TimeLeftHoldsAtItsLimitsInsteadOfWrapping) {
  session.TimeLeft = 32767;
  AdjustTimeLeft(1);
  EXPECT_EQ(session.TimeLeft, 32767);
  session.TimeLeft = -32767;
  AdjustTimeLeft(-5);
  EXPECT_EQ(session.TimeLeft, -32768);
}

TEST_F(InputTest, SilentCallerHearsABellAtTheFourthMinuteAndLeavesAtTheFifth) {
  GoRemote();
  clock.Set({1993, 3, 16, 14, 5, 0});
  DoorTick();  // the minute of the start is counted before the wait
  const std::int64_t start = clock.SteadyMs();
  port.ClearSent();
  port.TypeAt(start + 4 * kMinuteMs + 30'000, "k");
  EXPECT_EQ(GetKey(), 'k');
  EXPECT_EQ(port.Sent(), "\a");

  port.ClearSent();
  const std::int64_t second = clock.SteadyMs();
  EXPECT_EQ(ExitCodeOf([] { GetKey(); }), 3);
  EXPECT_EQ(port.Sent(), "\a\a\a\a");
  // Four and a half minutes into the last one, so the boundaries come 30 s apart from it.
  EXPECT_EQ(clock.SteadyMs() - second, 4 * kMinuteMs + 30'000 + 1000);
}

TEST_F(InputTest, InLocalModeNoInactivityEndButTheTimeLimitStillEnds) {
  session.TimeLeft = 10;
  EXPECT_EQ(ExitCodeOf([] { GetKey(); }), 2);
  EXPECT_EQ(port.Sent(), "");
  EXPECT_LT(clock.SteadyMs(), 10 * kMinuteMs);
}

TEST_F(InputTest, LostCarrierWhileWaitingEndsWithOneInLocalMode) {
  GoRemote();
  port.DropCarrierAt(clock.SteadyMs() + 90'000);
  EXPECT_EQ(ExitCodeOf([] { WaitKey(); }), 1);
  EXPECT_TRUE(session.LocalMode);
  WriteText(0, 7, false, "gone");
  EXPECT_EQ(port.Sent().find("gone"), std::string::npos);
}

TEST_F(InputTest, WaitsAdvanceTheClockToTheNextSecondWithoutSpinning) {
  GoRemote();
  port.TypeAt(clock.SteadyMs() + 2 * kMinuteMs + 300, "k");
  EXPECT_EQ(GetKey(), 'k');
  EXPECT_FALSE(session.KeyWasLocal);
  // One wait per clock second: the key is taken at the first second boundary after it came.
  EXPECT_EQ(clock.SteadyMs(), 2 * kMinuteMs + 1000);
}

// A keyboard whose keys are pressed at given times of the test's clock.
class TimedKeyboard final : public platform::Keyboard {
 public:
  explicit TimedKeyboard(const platform::Clock& clock) : clock_(clock) {}
  void PressAt(std::int64_t steadyMs, std::uint8_t key) { keys_.push_back({steadyMs, key}); }
  bool KeyWaiting() override { return !keys_.empty() && keys_.front().first <= clock_.SteadyMs(); }
  std::uint8_t ReadKey() override {
    const std::uint8_t key = keys_.front().second;
    keys_.erase(keys_.begin());
    return key;
  }

 private:
  const platform::Clock& clock_;
  std::vector<std::pair<std::int64_t, std::uint8_t>> keys_;
};

TEST_F(InputTest, KeysPressedInTheSamePoll) {
  GoRemote();
  port.Type("c");
  keyboard.Type("l");
  EXPECT_EQ(GetKey(), 'l');  // GetKey takes the local key
  EXPECT_TRUE(session.KeyWasLocal);
  EXPECT_EQ(GetKey(), 'c');
  EXPECT_FALSE(session.KeyWasLocal);

  // Both come while WaitKey waits: the caller's key is returned in place of the local one.
  TimedKeyboard timed(clock);
  KitDevices().keyboard = &timed;
  port.TypeAt(clock.SteadyMs() + 1500, "C");
  timed.PressAt(clock.SteadyMs() + 1500, 'L');
  EXPECT_EQ(WaitKey(), 'C');
  KitDevices().keyboard = &keyboard;
}

TEST_F(InputTest, WaitKeyReturnsTheExtendedScanCodeAndMarksIt) {
  keyboard.PressExtended(kUp);
  EXPECT_EQ(WaitKey(), kUp);
  EXPECT_TRUE(session.ExtendedKey);
}

TEST_F(InputTest, SysopKeysRunTheirRoutineAndAreNeverReturned) {
  GoRemote();
  int hangUps = 0;
  session.SysopKeys[0] = {std::string{'\0', static_cast<char>(kAltH)}, [&] { ++hangUps; }};
  session.SysopKeysOn = true;
  keyboard.PressExtended(kAltH);
  keyboard.PressExtended(kUp);  // no slot: ignored
  keyboard.Type("x");
  EXPECT_EQ(GetKey(), 'x');
  EXPECT_EQ(hangUps, 1);
  EXPECT_FALSE(session.ExtendedKey);

  session.SysopKeysOn = false;
  keyboard.PressExtended(kAltH);
  keyboard.Type("y");
  EXPECT_EQ(GetKey(), 'y');
  EXPECT_EQ(hangUps, 1);

  // The caller's bytes are never hot keys, even when they look like one.
  session.SysopKeysOn = true;
  port.Type(std::string{'\0', static_cast<char>(kAltH)});
  EXPECT_EQ(GetKey(), 0);
  EXPECT_EQ(GetKey(), kAltH);
  EXPECT_EQ(hangUps, 1);
}

TEST_F(InputTest, AltDTogglesSnoopRemotelyAndKeepsItOnLocally) {
  GoRemote();
  keyboard.PressExtended(kAltD);
  keyboard.Type("a");
  GetKey();
  EXPECT_FALSE(session.Snoop);
  session.LocalMode = true;
  keyboard.PressExtended(kAltD);
  keyboard.PressExtended(kAltD);
  keyboard.Type("b");
  GetKey();
  EXPECT_TRUE(session.Snoop);
}

TEST_F(InputTest, FunctionKeysDuringReadLineLoseNoTypedCharacter) {
  GoRemote();
  keyboard.Type("12");
  keyboard.PressExtended(platform::scan::kF1 + 2);  // F3
  keyboard.PressExtended(platform::scan::kF10);
  keyboard.Type("3\r");
  EXPECT_EQ(ReadLine("", 0, 10), "123");
}

TEST_F(InputTest, ReadLineModesMasksAndLimits) {
  struct Case {
    std::string_view typed;
    const char* mask;
    int mode;
    std::size_t maxLength;
    const char* line;
    const char* echoed;
  };
  const Case cases[] = {
      {"abc\r", "", 1, 18, "ABC", "ABC\r\n"},
      {"a1b2\r", "", 2, 18, "12", "12\r\n"},
      {"pass\r", "X", 1, 18, "PASS", "XXXX\r\n"},
      {"ab\bc\x10\x7f" "d\r", "", 0, 18, "d", "ab\b \bc\b \b\b \bd\r\n"},
      {"abc\r", "", 0, 2, "ab", "ab\a\r\n"},
      {"a\x01\t\x1b\x80z\x1f\r", "", 0, 18, "az\x1f", "az\x1f\r\n"},
      {"\b\r", "", 0, 18, "", "\r\n"},
      {std::string_view("p\0w\r", 4), "X", 1, 18, "PW", "XX\r\n"},  // line noise: a NUL is ignored
  };
  for (const Case& c : cases) {
    ResetSession();
    session.TimeLeft = 60;
    session.CurFg = 7;
    GoRemote();
    port.ClearSent();
    port.Type(c.typed);
    EXPECT_EQ(ReadLine(c.mask, c.mode, c.maxLength), c.line) << c.typed;
    EXPECT_EQ(port.Sent(), c.echoed) << c.typed;
  }
}

TEST_F(InputTest, ReadLineWithMaxLength18RingsAtThe19thAndStillErases) {
  GoRemote();
  port.ClearSent();
  port.Type("ABCDEFGHIJKLMNOPQRS\bT\r");
  EXPECT_EQ(ReadLine("X", 1, 18), "ABCDEFGHIJKLMNOPQT");
  EXPECT_EQ(port.Sent(), std::string(18, 'X') + "\a\b \bX\r\n");
}

TEST_F(InputTest, AskYesNoTakesOnlyYOrNAndErasesPromptAndAnswer) {
  GoRemote();
  port.ClearSent();
  port.Type("\rqy");
  EXPECT_EQ(AskYesNo("Sure? ", 14), 'Y');
  std::string erase;
  for (int i = 0; i < 7; ++i) erase += "\b \b";
  EXPECT_EQ(port.Sent(), "\x1b[0;1;33;40mSure? Y" + erase);
}

TEST_F(InputTest, PausePromptWaitsForAnyKeyAndErasesThePrompt) {
  GoRemote();
  port.ClearSent();
  port.Type("z");
  PausePrompt("Hit", 7);
  EXPECT_EQ(port.Sent(), "\x1b[0;0;37;40mHit\b \b\b \b\b \b");
}

TEST_F(InputTest, ReadPhoneNorthAmericanStyle) {
  GoRemote();
  port.ClearSent();
  // Enter and letters are ignored; BS after a separator erases it with the digit.
  port.Type("31\r3x5\b\b4555123\r4");
  EXPECT_EQ(ReadPhone(0), "314-555-1234");
  EXPECT_EQ(port.Sent(), "(313)5\b \b\b \b\b \b4)555-1234 \r\n");
}

TEST_F(InputTest, ReadPhoneInternationalStyleKeepsThePlus) {
  GoRemote();
  port.ClearSent();
  port.Type("\b\b49-30\b1a\r");
  EXPECT_EQ(ReadPhone(1), "+49-31");
  EXPECT_EQ(port.Sent(), "+49-30\b \b1\x1b[0;0;37;40m \r\n");

  port.Type("12345678901234567890");
  EXPECT_EQ(ReadPhone(1), "+12345678901234567");  // the 18th character ends it
}

TEST_F(InputTest, ExitHandlerResetsTheLocalColoursOnlyAndCallsOnExit) {
  GoRemote();
  port.ClearSent();
  console.text.clear();
  bool called = false;
  session.OnExit = [&] { called = true; };
  KitExitHandler();
  EXPECT_TRUE(called);
  EXPECT_EQ(console.text, "\x1b[0m");
  EXPECT_EQ(port.Sent(), "");
}

// A caller locked out with no time left, or whose line drops while the closing banner is shown,
// still ends with the result the door chose: the exit handler's output runs no watches.
TEST_F(InputTest, WatchesAreOffWhileTheExitHandlerRuns) {
  GoRemote();
  DoorTick();
  session.TimeLeft = 0;
  port.SetCarrier(false);
  session.OnExit = [&] {
    clock.Advance(61 * 1000);
    WriteLine(0, 15, false, "closing banner");
  };
  EXPECT_EQ(ExitCodeOf([] { KitExitHandler(); }), -1);
  EXPECT_EQ(session.TimeLeft, 0);
}

}  // namespace
}  // namespace doorkit
