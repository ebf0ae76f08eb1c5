// The modem pair played out with made-up moments: every wait is instant and exact.
#include "modemsim/modem_pair.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace modemsim {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using namespace std::chrono_literals;

constexpr Side kBbs = Side::kBbs;
constexpr Side kCaller = Side::kCaller;

std::string Result(ResultCode code) { return ResultLine(code); }
const std::string kOk = Result(ResultCode::kOk);
const std::string kRing = Result(ResultCode::kRing);
const std::string kConnect = Result(ResultCode::kConnect);
const std::string kNoCarrier = Result(ResultCode::kNoCarrier);

// Keeps what the pair reports for the tests to inspect. It outlives a call of Start, so a test
// that plays several rounds has to clear endedBy itself.
class RecordingEvents : public LineEvents {
 public:
  void Note(std::string_view text) override { notes += std::string(text) + "\n"; }
  void CallEnded(Side side) override { endedBy.push_back(side); }

  std::string notes;
  std::vector<Side> endedBy;
};

// Drives a ModemPair by a clock that moves only in Wait. The helpers that feed the pair finish
// with Collect, which adds both sides' output to screen_, and Seen empties one side; each check
// therefore covers just what arrived since the previous look at that side.
class ModemPairTest : public ::testing::Test {
 protected:
  // Puts a new pair in place of the old one. The clock, the recorded events and any output not yet
  // looked at carry over into the next round.
  void Start(const PairSettings& settings = {}) {
    settings_ = settings;
    pair_.emplace(settings_, events_, now_);
  }

  // The terminal of `side` sends `bytes` now.
  void Type(Side side, std::string_view bytes) {
    pair_->FromTerminal(side, bytes, now_);
    Collect();
  }
  // Time passes; every event falls due at its own moment.
  void Wait(Millis duration) {
    const TimePoint until = now_ + duration;
    // The deadline is asked for again after each tick because a tick can set the next one: with
    // rings at 1 s and 3 s after a dial, a single Wait(3s) plays both. A deadline exactly at the
    // end still fires.
    for (auto due = pair_->NextDeadline(); due && *due <= until; due = pair_->NextDeadline()) {
      now_ = *due;
      pair_->Tick(now_);
    }
    // Moves on to the full duration even when the last event fell earlier or there was none.
    now_ = until;
    Collect();
  }
  void DropDtr(Side side) {
    pair_->DropDtr(side);
    Collect();
  }
  // What the terminal of `side` received since the last look.
  std::string Seen(Side side) { return std::exchange(screen_[static_cast<int>(side)], {}); }

  // The "+++" escape with a guard time of silence on either side.
  void Escape(Side side) {
    // The guard time comes from the bulletin board's settings for either side, so escaping on the
    // caller's side relies on that modem not needing a longer one.
    Wait(settings_.bbs.guard);
    Type(side, "+++");
    Wait(settings_.bbs.guard);
  }
  // Ends the call that started the door, as the door does before it calls back.
  void HangUpFirstCall() {
    // The first OK answers the escape, the second ATH0. The caller sees "+++" because the plus
    // signs pass as data before the silence after them makes them an escape. The checks expect
    // echo without delay, and they also empty both screens for the test that follows.
    Escape(kBbs);
    Type(kBbs, "ATH0\r");
    ASSERT_EQ(Seen(kBbs), kOk + "ATH0\r" + kOk);
    ASSERT_EQ(Seen(kCaller), "+++" + kNoCarrier);
  }
  void Dial() {
    // Only the echo is there yet; the outcome of the dial needs a Wait.
    Type(kBbs, "ATDT5551234\r");
    ASSERT_EQ(Seen(kBbs), "ATDT5551234\r");
  }

  TimePoint now_{};
  PairSettings settings_;
  RecordingEvents events_;
  std::optional<ModemPair> pair_;

 private:
  void Collect() {
    // Reads both sides whichever one acted, as input on one can produce output on the other.
    for (const Side side : {kBbs, kCaller}) screen_[static_cast<int>(side)] += pair_->TakeOutput(side);
  }

  std::array<std::string, 2> screen_;
};

TEST_F(ModemPairTest, StartsWithTheCallerConnectedAndPassesDataBothWays) {
  Start();
  Type(kBbs, "Welcome\r\n");
  Type(kCaller, "y");
  EXPECT_EQ(Seen(kCaller), "Welcome\r\n");
  EXPECT_EQ(Seen(kBbs), "y");
}

TEST_F(ModemPairTest, GuardedEscapeThenAth0EndsTheCallForTheCaller) {
  Start();
  Wait(1s);
  Type(kBbs, "+++");
  EXPECT_EQ(Seen(kCaller), "+++");
  // The guard after counts from nine tenths of its length (see the next test).
  Wait(899ms);
  EXPECT_EQ(Seen(kBbs), "");
  Wait(1ms);
  EXPECT_EQ(Seen(kBbs), kOk);
  // In command mode the text no longer reaches the caller. It is echoed but gets no answer, as it
  // holds no AT, which the next look at this screen confirms.
  Type(kBbs, "hello\r");
  EXPECT_EQ(Seen(kCaller), "");

  Type(kBbs, "ATH0\r");
  EXPECT_EQ(Seen(kBbs), "hello\rATH0\r" + kOk);
  EXPECT_EQ(Seen(kCaller), kNoCarrier);
  EXPECT_THAT(events_.endedBy, ElementsAre(kBbs));
  // The caller's modem answers commands now, so losing the carrier took it out of data mode too.
  Type(kCaller, "AT\r");
  EXPECT_EQ(Seen(kCaller), "AT\r" + kOk);
}

TEST_F(ModemPairTest, GuardSilenceAllowsForTheDelayOfSeeingBytes) {
  Start();
  // 950 ms is short of the 1 s guard but above the nine tenths that suffice; the next test shows
  // 850 ms failing.
  Wait(950ms);
  Type(kBbs, "+++");
  Wait(950ms);
  EXPECT_EQ(Seen(kBbs), kOk);
}

TEST_F(ModemPairTest, PlusSignsWithoutTheirGuardTimesStayData) {
  struct Step {
    Millis before;
    std::string bytes;
  };
  const std::vector<std::vector<Step>> cases = {
      {{850ms, "+++"}},                      // too little silence before
      {{1s, "a+++"}},                        // a byte right before
      {{1s, "+++"}, {500ms, "x"}},           // a byte within the guard after
      {{1s, "++++"}},                        // four
      {{1s, "+"}, {1500ms, "+"}, {1500ms, "+"}},  // too slow between them
  };
  for (const auto& steps : cases) {
    Start();
    std::string sent;
    for (const Step& step : steps) {
      Wait(step.before);
      Type(kBbs, step.bytes);
      sent += step.bytes;
    }
    // Long enough for a wrongly recognised escape to show its OK.
    Wait(3s);
    EXPECT_EQ(Seen(kBbs), "") << sent;
    EXPECT_EQ(Seen(kCaller), sent);
    EXPECT_TRUE(pair_->InDataMode(kBbs)) << sent;
  }
}

TEST_F(ModemPairTest, CommandLinesAnswerAsAHayesModemWithEcho) {
  struct Case {
    std::string typed;
    std::string reply;  // after the echo
  };
  const Case cases[] = {
      {"AT\r", kOk},
      {"ATZ\r", kOk},
      {"AT&F E1 V1 S0=0 X4 &C1 &D2\r", kOk},
      {"at&c1\r", kOk},
      {"noise AT\r", kOk},
      {"ATX\b\b\b\r", kOk},  // backspaces take back what was typed
      {"ATS0?\r", "\r\n000\r\n" + kOk},
      {"AT!\r", Result(ResultCode::kError)},
      {"ATH2\r", Result(ResultCode::kError)},
      {"ATO\r", kNoCarrier},
      {"ATA\r", kNoCarrier},
      {"ATD\r", Result(ResultCode::kError)},
      {"AT" + std::string(300, 'V') + "\r", Result(ResultCode::kError)},
  };
  Start();
  HangUpFirstCall();
  // All rows share one modem, so no row may switch the echo off: each expected screen begins with
  // what was typed.
  for (const Case& c : cases) {
    Type(kBbs, c.typed);
    EXPECT_EQ(Seen(kBbs), c.typed + c.reply) << c.typed;
  }
}

TEST_F(ModemPairTest, EchoFollowsAteAndTheResetRestoresThePowerOnSetting) {
  Start();
  HangUpFirstCall();
  Type(kBbs, "ATE0\r");
  Type(kBbs, "AT\r");
  // The ATE0 line is echoed because echo was still on while it was typed; the AT after it shows
  // only its OK.
  EXPECT_EQ(Seen(kBbs), "ATE0\r" + kOk + kOk);
  Type(kBbs, "ATZ\r");
  Type(kBbs, "AT\r");
  // ATZ itself is typed without echo, and the line after it is echoed again.
  EXPECT_EQ(Seen(kBbs), kOk + "AT\r" + kOk);

  PairSettings quiet;
  quiet.bbs.echo = false;
  Start(quiet);
  // HangUpFirstCall expects an echo, so the call is ended by hand here.
  Escape(kBbs);
  Type(kBbs, "ATH0\r");
  EXPECT_EQ(Seen(kBbs), kOk + kOk);
}

TEST_F(ModemPairTest, ADelayedEchoTrailsEachCharacterAndTheAnswerWaitsForIt) {
  PairSettings settings;
  settings.bbs.echoDelay = 9ms;
  Start(settings);
  Escape(kBbs);
  EXPECT_EQ(Seen(kBbs), kOk);  // no echo to wait for
  // The five characters go out at 0, 5, 10, 15 and 20 ms and their echoes are due at 9, 14, 19, 24
  // and 29 ms. The loop ends at 25 ms with the CR's echo outstanding; 3 ms more makes 28, still
  // too early, and the last millisecond reaches 29.
  for (const char ch : std::string_view("ATH0\r")) {
    Type(kBbs, std::string(1, ch));
    Wait(5ms);
  }
  EXPECT_EQ(Seen(kBbs), "ATH0");  // each character 9 ms after it was sent: the CR's is still out
  Wait(3ms);
  EXPECT_EQ(Seen(kBbs), "");
  Wait(1ms);
  EXPECT_EQ(Seen(kBbs), "\r" + kOk);  // the answer comes with the echo of the CR
}

TEST_F(ModemPairTest, DialRingsTheCallerWhoAnswersAndBothConnect) {
  Start();
  HangUpFirstCall();
  Dial();
  // The ring comes exactly 1 s after the dial, and further ones follow every 2 s.
  Wait(999ms);
  EXPECT_EQ(Seen(kCaller), "");
  Wait(1ms);
  EXPECT_EQ(Seen(kCaller), kRing);
  Wait(2s);
  EXPECT_EQ(Seen(kCaller), kRing);
  EXPECT_EQ(Seen(kBbs), "");

  Type(kCaller, "ATA\r");
  EXPECT_EQ(Seen(kCaller), "ATA\r");
  // The connection takes 1.5 s from the answer, and both sides learn of it at the same moment.
  Wait(1499ms);
  EXPECT_EQ(Seen(kCaller), "");
  Wait(1ms);
  EXPECT_EQ(Seen(kBbs), kConnect);
  EXPECT_EQ(Seen(kCaller), kConnect);
  Type(kBbs, "Password: ");
  Type(kCaller, "SECRET\r");
  EXPECT_EQ(Seen(kCaller), "Password: ");
  EXPECT_EQ(Seen(kBbs), "SECRET\r");
  // The T is part of the number noted, since the dial text is all that follows the D.
  EXPECT_THAT(events_.notes, HasSubstr("bbs dials T5551234: ring\n"));
}

TEST_F(ModemPairTest, TheBbsModemCanReportAConnectionAsAV34ModemDoes) {
  PairSettings settings;
  // Each entry becomes a result line of its own with CR LF around it. The caller's modem still
  // reports the usual CONNECT.
  settings.bbs.connectReport = {"CARRIER 28800", "PROTOCOL: LAPM", "CONNECT 28800/ARQ"};
  Start(settings);
  HangUpFirstCall();
  Dial();
  Wait(1s);
  Type(kCaller, "ATA\r");
  Wait(2s);
  EXPECT_EQ(Seen(kBbs), "\r\nCARRIER 28800\r\n\r\nPROTOCOL: LAPM\r\n\r\nCONNECT 28800/ARQ\r\n");
  EXPECT_THAT(Seen(kCaller), HasSubstr(kConnect));
}

TEST_F(ModemPairTest, RingingReportsGoToTheDiallingSide) {
  PairSettings settings;
  settings.timing.reportRinging = true;
  Start(settings);
  HangUpFirstCall();
  Dial();
  // Covers the rings at 1 s and 3 s, hence two reports.
  Wait(3s);
  EXPECT_EQ(Seen(kBbs), Result(ResultCode::kRinging) + Result(ResultCode::kRinging));
  Type(kCaller, "ATA\r");
  Wait(2s);
  EXPECT_EQ(Seen(kBbs), kConnect);
}

TEST_F(ModemPairTest, DialPlanOutcomesComeBeforeTheCallerRings) {
  const std::pair<DialOutcome, std::string> cases[] = {
      {DialOutcome::kBusy, "BUSY"},
      {DialOutcome::kNoDialTone, "NO DIAL TONE"},
      {DialOutcome::kVoice, "VOICE"},
      {DialOutcome::kWord, "BLACKLISTED"},
  };
  for (const auto& [outcome, word] : cases) {
    PairSettings settings;
    // Each dial uses up one outcome, so the second dial of the round finds the plan empty and
    // rings the caller.
    settings.dialPlan = {outcome};
    // This outcome has no result text of its own; it is taken from dialWords.
    if (outcome == DialOutcome::kWord) settings.dialWords = {word};
    Start(settings);
    HangUpFirstCall();
    Dial();
    Wait(1s);
    EXPECT_EQ(Seen(kBbs), "\r\n" + word + "\r\n") << word;
    EXPECT_EQ(Seen(kCaller), "") << word;
    Dial();
    Wait(1s);
    EXPECT_EQ(Seen(kCaller), kRing) << "the plan is used up after " << word;
  }
}

TEST_F(ModemPairTest, BusyTwiceThenTheThirdDialConnects) {
  PairSettings settings;
  settings.dialPlan = {DialOutcome::kBusy, DialOutcome::kBusy};
  Start(settings);
  HangUpFirstCall();
  for (int attempt = 1; attempt <= 2; ++attempt) {
    Dial();
    Wait(1s);
    EXPECT_EQ(Seen(kBbs), Result(ResultCode::kBusy)) << attempt;
    Type(kBbs, "ATH1\r");
    Type(kBbs, "ATH0\r");
    EXPECT_EQ(Seen(kBbs), "ATH1\r" + kOk + "ATH0\r" + kOk);
  }
  Dial();
  Wait(1s);
  Type(kCaller, "ATA\r");
  Wait(1500ms);
  EXPECT_EQ(Seen(kBbs), kConnect);
  // A single RING shows that the two busy attempts never reached the caller.
  EXPECT_EQ(Seen(kCaller), kRing + "ATA\r" + kConnect);
}

TEST_F(ModemPairTest, AnUnansweredDialRingsOutWithNoCarrier) {
  for (const bool heard : {true, false}) {
    PairSettings settings;
    settings.timing.rings = 3;
    // The dialling side sees the same timing as with an ordinary unanswered call, but the caller
    // hears no ring.
    if (!heard) settings.dialPlan = {DialOutcome::kNoAnswer};
    Start(settings);
    HangUpFirstCall();
    Dial();
    // Three rings come at 1, 3 and 5 s, and the dial gives up at 7 s, when a fourth would be due.
    // Stopping 1 ms short proves that NO CARRIER is not early.
    Wait(1s + 3 * 2s - 1ms);
    EXPECT_EQ(Seen(kBbs), "");
    Wait(1ms);
    EXPECT_EQ(Seen(kBbs), kNoCarrier);
    EXPECT_EQ(Seen(kCaller), heard ? kRing + kRing + kRing : "");
    // With the ringing over there is nothing left to answer.
    Type(kCaller, "ATA\r");
    EXPECT_EQ(Seen(kCaller), "ATA\r" + kNoCarrier);
  }
}

TEST_F(ModemPairTest, AKeyWhileDiallingAbandonsTheDial) {
  Start();
  HangUpFirstCall();
  Dial();
  Wait(1s);
  EXPECT_EQ(Seen(kCaller), kRing);
  Type(kBbs, "A");
  // The key that breaks off the dial is not echoed.
  EXPECT_EQ(Seen(kBbs), kNoCarrier);
  // Spans many ring intervals, so a dial still running would ring the caller again.
  Wait(20s);
  EXPECT_EQ(Seen(kCaller), "");
  Type(kBbs, "AT\r");
  EXPECT_EQ(Seen(kBbs), "AT\r" + kOk);
}

TEST_F(ModemPairTest, TheCallerModemAnswersByItselfWithS0) {
  Start();
  HangUpFirstCall();
  Type(kCaller, "ATS0=2\r");
  EXPECT_EQ(Seen(kCaller), "ATS0=2\r" + kOk);
  Dial();
  // Rings at 1 s and 3 s; the second one meets S0=2, and the connection follows 1.5 s later.
  Wait(1s + 2s + 1500ms);
  EXPECT_EQ(Seen(kCaller), kRing + kRing + kConnect);
  EXPECT_EQ(Seen(kBbs), kConnect);
}

TEST_F(ModemPairTest, ReplyFaultsReplaceTheAnswerToMatchingLinesOnly) {
  struct Case {
    ReplyFaults faults;
    std::string reply;
  };
  // By position the three lists give no answer, ERROR and the garbage reply. The lone "z" still
  // catches ATZ, so a pattern may be any part of the line and its case does not matter.
  const Case cases[] = {
      {{{"ATZ"}, {}, {}}, ""},
      {{{}, {"z"}, {}}, Result(ResultCode::kError)},
      {{{}, {}, {"ATZ"}}, std::string(kGarbageReply)},
  };
  for (const Case& c : cases) {
    PairSettings settings;
    settings.bbs.faults = c.faults;
    Start(settings);
    HangUpFirstCall();
    Type(kBbs, "ATZ\r");
    EXPECT_EQ(Seen(kBbs), "ATZ\r" + c.reply);
    // Holds no Z, so it gets the ordinary answer and shows that the fault does not stick.
    Type(kBbs, "AT\r");
    EXPECT_EQ(Seen(kBbs), "AT\r" + kOk);
    Type(kCaller, "ATZ\r");
    EXPECT_EQ(Seen(kCaller), "ATZ\r" + kOk) << "the caller's modem behaves";
  }
}

TEST_F(ModemPairTest, TheCallerHangingUpOrDroppingDtrEndsTheCallForTheBbs) {
  for (const bool dropDtr : {false, true}) {
    Start();
    if (dropDtr) {
      DropDtr(kCaller);
    } else {
      Escape(kCaller);
      // H without a number means H0, hang up.
      Type(kCaller, "ATH\r");
    }
    // Only the ending is compared: in the escape round the "+++" arrived as data before NO
    // CARRIER.
    EXPECT_THAT(Seen(kBbs), ::testing::EndsWith(kNoCarrier));
    EXPECT_THAT(events_.endedBy, ElementsAre(kCaller));
    Type(kBbs, "AT\r");
    EXPECT_EQ(Seen(kBbs), "AT\r" + kOk);
    // The events are not reset by Start, and the next round expects exactly one entry.
    events_.endedBy.clear();
  }
}

TEST_F(ModemPairTest, DiallingAModemThatIsOffHookIsBusy) {
  Start();
  HangUpFirstCall();
  // Takes the caller's modem off hook without any call, which is enough to make it busy.
  Type(kCaller, "ATH1\r");
  Dial();
  Wait(1s);
  EXPECT_EQ(Seen(kBbs), Result(ResultCode::kBusy));
}

TEST_F(ModemPairTest, AtoReturnsToTheCallThatIsStillUp) {
  Start();
  Escape(kBbs);
  // Typed directly instead of through Dial(), which allows only the echo: with the call still up
  // the ERROR comes at once.
  Type(kBbs, "ATDT5551234\r");
  Type(kBbs, "ATO\r");
  EXPECT_EQ(Seen(kBbs), kOk + "ATDT5551234\r" + Result(ResultCode::kError) + "ATO\r" + kConnect);
  Type(kBbs, "back");
  // The command lines typed between the escape and ATO did not leak into the call.
  EXPECT_EQ(Seen(kCaller), "+++back");
  EXPECT_THAT(events_.endedBy, IsEmpty());
}

}  // namespace
}  // namespace modemsim
