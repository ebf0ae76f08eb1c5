// The door's modem dialogue with a modem that nobody on the project wrote: Debian's iaxmodem, with
// the project's own IAX2 peer as the far end of its calls. iaxmodem has no data mode (it never
// says CONNECT), so these calls cover the dials that fail and the dialogue around them: the hang-up
// of the first call, the init string, the hook commands, the dial and its result, with the modem's
// command echo on. The reconnected call is tested on the project's modem simulator.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "call_rig.h"
#include "child_program.h"
#include "line_switch.h"
#include "soft_modem.h"
#include "support/temp_dir.h"

namespace {

using testsupport::CallerStep;
using testsupport::ChildProgram;
using testsupport::LineSwitch;
using testsupport::SoftModem;
using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;
using ::testing::Not;

using namespace std::chrono_literals;

// The longest call, a dial that rings out until iaxmodem's 45 s, takes about a minute.
constexpr auto kDoorPatience = 120s;
const std::string kDial = "ATDT555-1234";
const std::string kInit = "ATE1V1X4";

// The caller of the first call picks the voice number and says yes to the callback.
const std::vector<CallerStep> kFirstCall = {
    {"Press any key to continue", "x"}, {"> :", "1"},      {"Press any key to continue", "x"},
    {"Press any key to continue", "x"}, {"(Y or N)", "Y"}, {"Press any key to continue", "x"},
    {"(Y/n)", "Y"},                     {"Press any key to continue", "x"},
};

struct Dialogue {
  int doorExit = -1;
  std::vector<std::string> log;       // the activity log's texts
  std::vector<std::string> commands;  // the door's commands to the modem, in order
  std::string screen;                 // the door's local screen, without its colours
  std::string peerLog;                // the calls as the far end saw them
  std::string transcript;             // the whole dialogue, for a failure's message
};

int Count(const std::vector<std::string>& texts, const std::string& text) {
  return static_cast<int>(std::count(texts.begin(), texts.end(), text));
}

// The modem's last command, or nothing from a door that never came to the hang-up.
std::string LastCommand(const Dialogue& call) { return call.commands.empty() ? "(none)" : call.commands.back(); }

class SoftModemCall : public ::testing::Test {
 protected:
  SoftModemCall() {
    board_.EditConfig([](config::CallbackConfig& c) {
      c.ModemInit = kInit;  // echo on: the door must tell the echo of each command from the answer
      c.RedialDelaySecs = 1;
    });
  }

  // A machine without iaxmodem skips these tests; in CI, where the project's scripts install it,
  // they must run.
  void SetUp() override {
    const auto missing = SoftModem::Unavailable();
    if (!missing) return;
    const char* ci = std::getenv("CI");
    if (ci != nullptr && *ci != '\0') FAIL() << *missing << ", and CI must run these tests";
    GTEST_SKIP() << *missing;
  }

  // The first call on the test's line, then the callback's dials through iaxmodem, the peer
  // playing `outcomes` to them in turn. `eachTurn` acts on the running door.
  Dialogue Call(const std::vector<std::string>& outcomes, const std::function<void(ChildProgram&)>& eachTurn = {}) {
    SoftModem modem(outcomes);
    LineSwitch line;
    ChildProgram door({board_.DoorDir() + "telver", "/N1"},
                      {board_.NodeDir(),
                       {"PATH=/usr/bin:/bin", "RA=C:\\RA", "ZQ_DRIVE_C=" + board_.BoardDir(),
                        "ZQ_LOCK_DIR=" + scratch_.File("lock"), "ZQ_COM1=" + line.DoorSide()},
                       scratch_.File("screen")});
    Dialogue dialogue;
    dialogue.doorExit = line.Run(door, kFirstCall, modem.Line(), kDoorPatience, [&] {
      if (eachTurn) eachTurn(door);
    });
    dialogue.log = board_.ActivityLog();
    dialogue.commands = testsupport::ModemCommands(line.ToModem());
    dialogue.screen = testsupport::WithoutAnsi(scratch_.Read("screen"));
    dialogue.peerLog = modem.PeerLog();
    // A door that never came to its hang-up shows where it stopped in the caller's screens.
    if (line.ToModem().empty()) dialogue.transcript = "caller saw: " + testsupport::WithoutAnsi(line.CallerSaw()) + "\n";
    dialogue.transcript += line.Transcript() + modem.Output();
    return dialogue;
  }

  testsupport::CallRig board_;
  testsupport::TempDir scratch_;
};

TEST_F(SoftModemCall, TheHangUpAndEachTryComeInOrderAndThreeBusyTriesEndWithTen) {
  const Dialogue call = Call({"busy"});
  EXPECT_EQ(call.doorExit, 10) << call.transcript;
  // The first call hung up (escape and ATH0 on a line without DTR, then the door's own ATH0),
  // then each try: init, off hook and on again, dial; after it off hook for the redial wait.
  const std::vector<std::string> firstTry = {"+++", "ATH0", "ATH0", kInit, "ATH1", "ATH0", kDial, "ATH1", "ATH0"};
  ASSERT_GE(call.commands.size(), firstTry.size()) << call.transcript;
  EXPECT_THAT(std::vector(call.commands.begin(), call.commands.begin() + firstTry.size()), ElementsAreArray(firstTry))
      << call.transcript;
  EXPECT_EQ(Count(call.commands, kDial), 3);
  EXPECT_EQ(LastCommand(call), "ATH0") << call.transcript;  // the door leaves the modem on hook
  EXPECT_EQ(Count(call.log, "Modem Returned : BUSY"), 3);
  EXPECT_THAT(call.log, IsSupersetOf({"Hanging up the modem", "Try 1 was unsuccessful", "Try 2 was unsuccessful",
                                      "Try 3 was unsuccessful", "Didn't reconnected caller"}));
  EXPECT_THAT(call.log, Not(Contains(HasSubstr("Modem Response Error"))));
  EXPECT_THAT(call.screen, HasSubstr("Try 3 of 3"));
  EXPECT_THAT(call.peerLog, HasSubstr("call 3 to 5551234: busy"));
}

}  // namespace

namespace {

// A dial that fails the way the far end makes it fail, on a door set to one try, and what the
// activity log says of it.
struct FailedDial {
  std::string name;
  std::vector<std::string> outcomes;  // the far end's answer to each dial
  int carrierWaitSecs = 30;
  std::vector<std::pair<std::string, int>> logged;  // lines of the activity log and how often
  std::string farEndSaw;
  std::string afterDial = "ATH1";  // the door's next command: "" is the CR that ends a dial
};

class SoftModemFailedDial : public SoftModemCall, public ::testing::WithParamInterface<FailedDial> {};

TEST_P(SoftModemFailedDial, EndsTheTryAndTheLogSaysWhatHappened) {
  const FailedDial& dial = GetParam();
  board_.EditConfig([&dial](config::CallbackConfig& c) {
    c.RedialCount = 1;
    c.CarrierWaitSecs = static_cast<std::int16_t>(dial.carrierWaitSecs);
  });
  const Dialogue call = Call(dial.outcomes);
  EXPECT_EQ(call.doorExit, 10) << call.transcript;
  for (const auto& [text, times] : dial.logged) EXPECT_EQ(Count(call.log, text), times) << text;
  EXPECT_THAT(call.log, IsSupersetOf({"Try 1 was unsuccessful", "Didn't reconnected caller"}));
  EXPECT_THAT(call.log, Not(Contains(HasSubstr("Modem Response Error"))));
  EXPECT_EQ(LastCommand(call), "ATH0") << call.transcript;
  const auto dialled = std::ranges::find(call.commands, kDial);
  ASSERT_LT(dialled + 1, call.commands.end()) << call.transcript;
  EXPECT_EQ(dialled[1], dial.afterDial) << call.transcript;
  EXPECT_THAT(call.peerLog, HasSubstr(dial.farEndSaw));
}

INSTANTIATE_TEST_SUITE_P(
    FarEnds, SoftModemFailedDial,
    ::testing::Values(
        // The network refuses the call: no dial tone, which uses up no try, twice; then busy.
        FailedDial{"Refused",
                   {"refuse", "refuse", "busy"},
                   30,
                   {{"Modem Returned : NO DIALTONE", 2}, {"Modem Returned : BUSY", 1}, {"Dialed " + kDial, 3}},
                   "call 3 to 5551234: busy"},
        // Answered by something that is no modem, which hangs up again.
        FailedDial{"AnsweredAndHungUp", {"answer"}, 30, {{"Modem Returned : NO CARRIER", 1}}, "call 1 to 5551234: answer"},
        // Never answered: iaxmodem gives the call up after its 45 s, within the door's wait.
        FailedDial{"NeverAnswered", {"silent"}, 60, {{"Modem Returned : NO ANSWER", 1}}, "call 1 to 5551234: silent"},
        // Ringing longer than the door waits: the door ends the dial, and its ATH0 the call. The
        // wait for a word after the CR that ends the dial leaves no second empty line.
        FailedDial{"RingsLongerThanTheDoorWaits",
                   {"ring"},
                   3,
                   {{"Modem Returned : ", 1}, {"No answer in 3 seconds - dial ended", 1}},
                   "call 1: the modem hung up",
                   ""}),
    [](const ::testing::TestParamInfo<FailedDial>& info) { return info.param.name; });

TEST_F(SoftModemCall, AnInitStringTheModemAnswersWithErrorEndsWithSeventeenBeforeAnyDial) {
  // X9: a result-code set this modem does not have.
  board_.EditConfig([](config::CallbackConfig& c) { c.ModemInit = "ATE1V1X9"; });
  const Dialogue call = Call({"busy"});
  EXPECT_EQ(call.doorExit, 17) << call.transcript;
  EXPECT_THAT(call.log, IsSupersetOf({"Modem Response Error - Returned : ERROR", "Modem Problem!"}));
  EXPECT_THAT(call.screen, HasSubstr(" Modem Response Error "));
  EXPECT_THAT(call.commands, Contains("ATE1V1X9"));
  EXPECT_THAT(call.commands, Not(Contains(kDial)));
  EXPECT_EQ(LastCommand(call), "ATH0") << call.transcript;  // the modem left on hook
  EXPECT_EQ(call.peerLog, "");  // no call was placed
}

TEST_F(SoftModemCall, TheSysopsEscWhileItRingsStopsTheCallbackWithZeroAndHangsUp) {
  const Dialogue call = Call({"ring"}, [this, typed = false](ChildProgram& door) mutable {
    if (typed || !std::ranges::any_of(board_.ActivityLog(), [](const std::string& t) { return t.starts_with("Dialed"); }))
      return;
    door.Type("\x1b");
    typed = true;
  });
  EXPECT_EQ(call.doorExit, 0) << call.transcript;
  EXPECT_THAT(call.log, Contains("Callback stopped by the sysop"));
  EXPECT_THAT(call.screen, HasSubstr("Aborted From Local Keyboard! - Dropping DTR"));
  EXPECT_EQ(LastCommand(call), "ATH0") << call.transcript;
  EXPECT_THAT(call.peerLog, HasSubstr("call 1: the modem hung up"));
}

}  // namespace
