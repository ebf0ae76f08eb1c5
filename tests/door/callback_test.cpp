/*
 * Runs CallBack against a scripted modem and a fake clock, from the first hang-up of the caller's
 * line to a connect, a give-up or an early end. A test first scripts the modem: OnDial queues the
 * outcome of one dial, ReplyTo sets the answer to a command, and WhenSent runs an action at a
 * command. It then runs the callback and checks the commands sent, the activity log, the local
 * screen and the session flags. ExitCodeOf gives -1 when CallBack returns, whether or not it
 * connected. Ends that must pass through the door's exit routine use RunToTheEnd instead.
 */
#include "door/callback.h"

#include <signal.h>
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "callback_fixture.h"
#include "door/dialable_number.h"
#include "door/modem.h"
#include "door/trapexit.h"
#include "doorkit/session.h"
#include "doorkit/time_keeping.h"
#include "platform/run_error.h"
#include "platform/signals.h"
#include "support/live_process.h"
#include "support/scoped_env.h"

namespace door {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;
using ::testing::Not;
using testsupport::ScriptedModem;


// The rule has two halves: no character outside the permitted set, and at least one digit. "-- ()"
// passes the first half and fails the second. "*70,555-1234" is refused here although "*70," may
// stand in a prefix, since prefixes are not put through this check.
TEST(DialableNumber, OnlyDigitsBlanksAndTheUsualSeparators) {
  struct Case {
    const char* number;
    bool dialable;
  };
  const Case cases[] = {
      {"555-1234", true},
      {"(313)555-1234", true},
      {"+44 20 7946.0000", true},
      {"1-313-555-1234", true},
      {"0711/123456", true},  // written the European way
      {"555-1234|ATS0=1", false},  // the rest would reach the modem as a command
      {"555-1234\r", false},
      {"555-CALL", false},
      {"*70,555-1234", false},
      {"", false},
      {"-- ()", false},  // no digit: no number
  };
  for (const Case& c : cases) EXPECT_EQ(IsDialableNumber(c.number), c.dialable) << c.number;
}

TEST_F(CallbackTest, AConnectOnTheFirstTryMakesTheNewCallTheSessionsLine) {
  modem.OnDial("CONNECT 2400");
  EXPECT_EQ(ExitCodeOf(CallBack), -1);

  // Log() also holds the DTR changes, which Commands() leaves out. The first ATH0 hangs up the
  // caller's line, ATZ initialises, and the ATH1 and ATH0 after it take the modem off hook and put
  // it back before the dial.
  EXPECT_THAT(modem.Log(), ElementsAre("init", "dtr off", "dtr on", "ATH0", "ATZ", "ATH1", "ATH0", "ATDT555-1234"));
  EXPECT_TRUE(door.Reconnected);
  EXPECT_FALSE(session.LocalMode);
  EXPECT_FALSE(session.IgnoreCarrier);
  // CallBack adds the "|" itself. In the modem strings it stands for the carriage return that
  // sends the command.
  EXPECT_EQ(door.Config.ModemInit, "ATZ|");  // kept for the rest of the run
  EXPECT_THAT(LogTexts(), ElementsAre("Log file created.", "Hanging up the modem", "Dialed ATDT555-1234",
                                      "Modem Returned : CONNECT 2400", "Reconnected with a modem"));
  EXPECT_THAT(LocalText(), AllOf(HasSubstr("Lowering DTR \r\nRaising DTR \r\nHanging up the modem - "),
                                 HasSubstr("Initializing the Modem - ATZ\r\n"), HasSubstr("Try 1 of 3\r\n"),
                                 HasSubstr("Taking Modem OFF hook"), HasSubstr("Putting modem ON hook"),
                                 HasSubstr("Dialing 555-1234\r\n"), HasSubstr("Modem returned - CONNECT 2400")));
  // Nothing but the modem commands reaches the line (the clear of the caller's screen is lost with
  // the line's buffers).
  EXPECT_EQ(modem.FirstCallSaw(), "");
  EXPECT_EQ(modem.CallBackSaw(), "");
}

// DialTry stays at the number of the try that connected, and ends one above the last try when none
// did: three failures of three leave 4, and the single attempt of a redial count of 0 leaves 2.
// Two missing dial tones before a connect make three dials, yet DialTry is still 1.
TEST_F(CallbackTest, AttemptsAreCountedByTheResultOfEachDial) {
  struct Case {
    std::vector<std::string> results;
    std::int16_t redialCount;
    int dials;
    bool reconnected;
    int lastTry;  // DialTry at the end
  };
  const Case cases[] = {
      {{"BUSY", "CONNECT 2400"}, 3, 2, true, 2},
      {{"NO DIAL TONE", "NO DIAL TONE", "CONNECT 2400"}, 1, 3, true, 1},  // a missing dial tone is no attempt
      {{"RING", "CONNECT 2400"}, 1, 2, true, 1},                           // nor is an incoming call
      {{"VOICE", "NO CARRIER", "ERROR"}, 3, 3, false, 4},
      {{"BUSY"}, 0, 1, false, 2},  // no redials: the one attempt
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.results.front() + " then " + std::to_string(c.results.size() - 1) + " more");
    StartAfresh(c.redialCount);
    for (const std::string& result : c.results) modem.OnDial(result);

    EXPECT_EQ(ExitCodeOf(CallBack), -1);
    const std::vector<std::string> commands = modem.Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "ATDT555-1234"), c.dials);
    EXPECT_EQ(door.Reconnected, c.reconnected);
    EXPECT_EQ(door.DialTry, c.lastTry);
    // Without a connect both flags are set, because the caller's line was hung up at the start and
    // a carrier check would find nothing. A connect must leave both clear, or the new call would
    // not be treated as the caller's line.
    EXPECT_EQ(session.LocalMode, !c.reconnected);
    EXPECT_EQ(session.IgnoreCarrier, !c.reconnected);
  }
}

TEST_F(CallbackTest, AFailedTryHangsUpWaitsAndPutsTheModemBackOnHook) {
  modem.OnDial("BUSY");
  modem.OnDial("BUSY");
  door.Config.RedialCount = 2;
  EXPECT_EQ(ExitCodeOf(CallBack), -1);

  // Each failed dial is followed by ATH1 and ATH0, and each new try begins again with ATZ, ATH1
  // and ATH0. The second ATZ therefore belongs to try 2, and the list ends with the on-hook of the
  // last try.
  EXPECT_THAT(modem.Commands(), ElementsAre("init", "ATH0", "ATZ", "ATH1", "ATH0", "ATDT555-1234", "ATH1", "ATH0",
                                            "ATZ", "ATH1", "ATH0", "ATDT555-1234", "ATH1", "ATH0"));
  EXPECT_THAT(LogTexts(), IsSupersetOf({"Modem Returned : BUSY", "Try 1 was unsuccessful", "Try 2 was unsuccessful"}));
  const std::string local = LocalText();
  EXPECT_THAT(local, HasSubstr("Try 1 of 2"));
  EXPECT_THAT(local, HasSubstr("Try 2 of 2"));
  // One wait, after the first try only: the last try is followed by none.
  const std::size_t wait = local.find("Waiting 5 seconds before trying again.\r\n");
  // This has to stop the test: with npos, wait + 1 would wrap round to 0 and the search below
  // would begin at the top of the text.
  ASSERT_NE(wait, std::string::npos);
  EXPECT_EQ(local.find("Waiting 5 seconds", wait + 1), std::string::npos);
  EXPECT_THAT(local, HasSubstr("Ready for next attempt"));
  EXPECT_FALSE(door.Reconnected);
}

// Only differences between runs are compared, so the time spent on commands and on the BUSY answer
// cancels out. A delay of 200 against 5 must add 195 seconds, or 195,000 ms, and a delay of 0 must
// take off the 5 seconds.
TEST_F(CallbackTest, TheRedialWaitLastsTheWholeDelayAboveWhatAByteCouldCount) {
  auto msBetweenDials = [this](std::int16_t delay) {
    door.Config.RedialDelaySecs = delay;
    // A new modem for each run, because SentAtMs counts from the first dial in the log and would
    // otherwise return the times of an earlier run.
    modem = testsupport::ScriptedModem{clock};
    modem.OnDial("BUSY");
    modem.OnDial("CONNECT 2400");
    CallBack();
    return modem.SentAtMs("ATDT555-1234", 2) - modem.SentAtMs("ATDT555-1234", 1);
  };
  const std::int64_t shortWait = msBetweenDials(5);
  EXPECT_EQ(msBetweenDials(200) - shortWait, 195'000);
  EXPECT_EQ(msBetweenDials(0) - shortWait, -5'000);
}

// The replies come 1, 3 and 6 seconds after the dial. Neither RINGING may end the try or reach the
// activity log, so the CONNECT is the only word logged as returned.
TEST_F(CallbackTest, RingingReportsAreWipedAndTheWaitGoesOn) {
  modem.OnDial({{1000, "RINGING"}, {3000, "RINGING"}, {6000, "CONNECT 2400"}});
  CallBack();
  EXPECT_TRUE(door.Reconnected);
  const std::vector<std::string> log = LogTexts();
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& t) { return t.starts_with("Modem Returned"); }),
            1);
  EXPECT_THAT(log, Contains("Modem Returned : CONNECT 2400"));
}

// The clock starts 30 seconds before midnight, so the dial is logged on one day and its time-out
// on the next. The two checks on the times make sure that midnight really fell between them.
TEST_F(CallbackTest, TheCarrierWaitIsCountedFromTheDialAcrossMidnight) {
  clock.Set({1993, 3, 16, 23, 59, 30});
  door.Config.RedialCount = 1;
  CallBack();  // the dial rings unanswered
  EXPECT_FALSE(door.Reconnected);
  const int dialled = LogSecondOf("Dialed ATDT");
  const int timedOut = LogSecondOf("Modem Returned : ");
  EXPECT_GT(dialled, 23 * 3600);
  EXPECT_LT(timedOut, 60);
  // LogSecondOf gives seconds of the day, so a day is added to the later time. A dial at 23:59:40
  // (86380) and a time-out at 00:00:11 (11) would give 11 + 86400 - 86380 = 31.
  EXPECT_EQ(timedOut + 86400 - dialled, 31);  // more than CarrierWaitSecs: not at once, not a day later
}

TEST_F(CallbackTest, AnUnknownResultDoesNotEndTheTry) {
  modem.OnDial({{1000, "OK"}});  // longer than two characters with its CR, yet no dial result
  door.Config.RedialCount = 1;
  CallBack();
  EXPECT_FALSE(door.Reconnected);
  // The OK is logged when it arrives, but the wait goes on. The empty word is what gets logged
  // when the carrier wait runs out.
  EXPECT_THAT(LogTexts(), IsSupersetOf({"Modem Returned : OK", "Modem Returned : "}));
  EXPECT_GT(LogSecondOf("Try 1 was unsuccessful") - LogSecondOf("Dialed ATDT"), 30);
}

TEST_F(CallbackTest, ADialStillRingingAfterTheCarrierWaitIsEndedAndEveryTryIsMade) {
  // The caller's modem never answers, and this modem's own dial time-out is longer than the
  // door's carrier wait: each dial is still ringing when the wait ends.
  EXPECT_EQ(ExitCodeOf(CallBack), -1);

  EXPECT_FALSE(door.Reconnected);
  EXPECT_EQ(door.DialTry, 4);
  const std::vector<std::string> commands = modem.Commands();
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "ATDT555-1234"), 3);
  // The CR that ends each dial is taken by the dial, so the next command arrives whole.
  const auto dial = std::ranges::find(commands, "ATDT555-1234");
  EXPECT_THAT(std::vector(dial, dial + 4), ElementsAre("ATDT555-1234", "dial ended by a character", "ATH1", "ATH0"));
  const std::vector<std::string> log = LogTexts();
  EXPECT_EQ(std::count(log.begin(), log.end(), "Modem Returned : NO CARRIER"), 3);
  EXPECT_THAT(log, IsSupersetOf({"Try 1 was unsuccessful", "Try 2 was unsuccessful", "Try 3 was unsuccessful"}));
  // Were the dial still to swallow part of ATH1, the modem would give no OK to it and this error
  // would be logged.
  EXPECT_THAT(log, Not(Contains(HasSubstr("Modem Response Error"))));
}

TEST_F(CallbackTest, ADialGivenUpAtTheCarrierWaitSaysSoAndLogsNoEmptyWordAfterIt) {
  struct Case {
    const char* answerToTheEnd;  // what the modem says to the CR that ends the dial
    std::vector<std::string> logged;
  };
  const Case cases[] = {
      {"", {"Dialed ATDT555-1234", "Modem Returned : ", "No answer in 30 seconds - dial ended",
            "Try 1 was unsuccessful"}},
      {"NO CARRIER", {"Dialed ATDT555-1234", "Modem Returned : ", "No answer in 30 seconds - dial ended",
                      "Modem Returned : NO CARRIER", "Try 1 was unsuccessful"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answerToTheEnd);
    StartAfresh(1);
    modem.OnDial({{ScriptedModem::kWhenEnded, c.answerToTheEnd}});
    // The comparison starts at the first dial found in the log, so the lines of the case before
    // must be gone or they would be checked instead.
    dir.Write("ZUZ01.LOG", "");
    console.text.clear();

    EXPECT_EQ(ExitCodeOf(CallBack), -1);
    EXPECT_FALSE(door.Reconnected);
    std::vector<std::string> log = LogTexts();
    // Drops the lines of the hang-up and init, so that the whole remainder can be compared
    // exactly. An extra empty "Modem Returned : " after the dial was ended would then fail the
    // test.
    log.erase(log.begin(), std::ranges::find(log, "Dialed ATDT555-1234"));
    EXPECT_THAT(log, ElementsAreArray(c.logged));
    EXPECT_THAT(LocalText(), HasSubstr("No answer in 30 seconds - dial ended\r\n"));
  }
}

// The CONNECT comes in reply to the character that was sent to end the dial. The door has to read
// that answer before it hangs up, since an ATH1 or ATH0 sent at that point would cut off a caller
// who has just answered.
TEST_F(CallbackTest, ACallerWhoAnswersAsTheDialEndsIsTakenOn) {
  modem.OnDial({{ScriptedModem::kWhenEnded, "CONNECT 2400"}});
  EXPECT_EQ(ExitCodeOf(CallBack), -1);

  EXPECT_TRUE(door.Reconnected);
  EXPECT_EQ(door.DialTry, 1);
  EXPECT_FALSE(session.LocalMode);
  EXPECT_FALSE(session.IgnoreCarrier);
  EXPECT_EQ(modem.Commands().back(), "dial ended by a character");  // nothing after the CONNECT
  EXPECT_THAT(LogTexts(), IsSupersetOf({"Modem Returned : CONNECT 2400", "Reconnected with a modem"}));
  EXPECT_THAT(LocalText(), HasSubstr("Modem returned - CONNECT 2400"));
}

TEST_F(CallbackTest, TheCommandEchoOfAModemIsPassedOverAtAnyDelay) {
  // Echo off, echo at once, and echoes after 1 to 100 ms a character (a 2400 bps line takes about
  // 9 ms a round trip): later than the one look after each character, and over the next command.
  for (const int echoDelayMs : {-1, 0, 1, 5, 9, 20, 100}) {
    SCOPED_TRACE(echoDelayMs);
    StartAfresh(2);
    door.Config.ModemInit = "ATZ S0=0 E1 V1 X4 &C1";
    modem.EchoCommands(echoDelayMs);
    modem.OnDial("BUSY");
    modem.OnDial("CONNECT 2400");
    dir.Write("ZUZ01.LOG", "");

    EXPECT_EQ(ExitCodeOf(CallBack), -1);
    EXPECT_TRUE(door.Reconnected);
    const std::vector<std::string> commands = modem.Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "ATDT555-1234"), 2);
    std::vector<std::string> results;
    // Takes in both "Modem Returned" and "Modem Response Error" lines. An echo mistaken for an
    // answer would show up as an extra line here, even if the run still connected.
    std::ranges::copy_if(LogTexts(), std::back_inserter(results),
                         [](const std::string& t) { return t.starts_with("Modem"); });
    EXPECT_THAT(results, ElementsAre("Modem Returned : BUSY", "Modem Returned : CONNECT 2400"));
  }
}

// Passing over the echo must not pass over the answer behind it. The logged text is the bare
// ERROR, without the echoed ATZ in front of it.
TEST_F(CallbackTest, AnEchoedCommandStillFailsOnAnAnswerThatIsNotOk) {
  modem.EchoCommands(9);
  modem.ReplyTo("ATZ", "ERROR");
  EXPECT_EQ(ExitCodeOf(CallBack), 17);
  EXPECT_THAT(LogTexts(), Contains("Modem Response Error - Returned : ERROR"));
}

TEST_F(CallbackTest, ResultWordsOfRealModemsConnectEndTheTryOrWait) {
  // Outcome says what a word does to the try: connect it, end it at once, end it without counting
  // it, so that the door dials again, or leave the door waiting until the carrier wait is over.
  enum class Outcome { kConnects, kEndsTheTry, kEndsWithoutUsingATry, kWaitsOut };
  struct Case {
    std::vector<std::string> words;  // one a second after the dial
    Outcome outcome;
  };
  const Case cases[] = {
      {{"CONNECT 33600/ARQ/V34/LAPM/V42BIS"}, Outcome::kConnects},
      {{"CONNECT 115200"}, Outcome::kConnects},
      {{"CARRIER 28800", "PROTOCOL: LAPM", "COMPRESSION: V42BIS", "CONNECT 28800"}, Outcome::kConnects},
      {{"NO ANSWER"}, Outcome::kEndsTheTry},
      {{"DELAYED"}, Outcome::kEndsTheTry},
      {{"BLACKLISTED"}, Outcome::kEndsTheTry},
      {{"NO CARRIER"}, Outcome::kEndsTheTry},
      {{"NO DIALTONE"}, Outcome::kEndsWithoutUsingATry},
      {{"CARRIER 28800"}, Outcome::kWaitsOut},  // no "NO CARRIER"
      {{"PROTOCOL: LAPM"}, Outcome::kWaitsOut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.back());
    StartAfresh(1);
    std::vector<ScriptedModem::Reply> replies;
    // The first word comes after 1000 ms and each later one a second after the last, so the
    // CONNECT behind three progress reports arrives at 4000 ms.
    for (std::size_t i = 0; i < c.words.size(); ++i)
      replies.push_back({static_cast<int>(i + 1) * 1000, c.words[i]});
    modem.OnDial(replies);
    modem.OnDial("BUSY");  // for a dial that used up no try

    EXPECT_EQ(ExitCodeOf(CallBack), -1);
    EXPECT_EQ(door.Reconnected, c.outcome == Outcome::kConnects);
    const std::vector<std::string> commands = modem.Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "ATDT555-1234"),
              c.outcome == Outcome::kEndsWithoutUsingATry ? 2 : 1);
    // A connected run sends ATH1 only once, before the dial, so it has no second one to time. In
    // the other runs the second ATH1 is the first command after the failed dial.
    if (c.outcome == Outcome::kConnects) continue;
    // The first dial's try ends with the word, or only once the carrier wait is over.
    const std::int64_t triedMs = modem.SentAtMs("ATH1", 2) - modem.SentAtMs("ATDT555-1234", 1);
    if (c.outcome == Outcome::kWaitsOut) {
      EXPECT_GT(triedMs, 30'000);
    } else {
      EXPECT_LT(triedMs, 5'000);
    }
  }
}

// The callback run to the program's end, through the door's exit routine; the exit code.
int RunToTheEnd(const std::function<void()>& body = CallBack) {
  doorkit::DoorSession& session = doorkit::Session();
  // A table of cases ends the program many times within one process, so the state of the end
  // before is cleared and the exit routine set anew for each run.
  session.Ending = false;
  session.OnExit = Trapexit;
  return platform::RunToExit(body, doorkit::KitExitHandler).code;
}

TEST_F(CallbackTest, EveryEndFromTheFirstHangUpToConnectLeavesTheModemOnHook) {
  // With the handlers in place a raised SIGTERM becomes a pending exit that the door acts on.
  // Without them it would kill the test program.
  platform::InstallSignalHandlers();
  const auto esc = [this] { keyboard.Press(platform::ascii::kEsc); };
  struct Case {
    const char* what;
    const char* moment;  // the command at which the end comes
    std::function<void()> end;
    int exitCode;
  };
  constexpr int kAnyCode = -1;
  // Esc ends with 0, SIGTERM with 255 and the disk write error with 101. For the failed dial the
  // Esc is set up only once ATDT is sent, because an ATH1 has already gone out before the dial and
  // would set it off too early.
  const Case cases[] = {
      {"Esc while the first call is hung up", "ATH0", esc, 0},
      {"Esc at the init", "ATZ", esc, 0},
      {"Esc off hook", "ATH1", esc, 0},
      {"Esc while dialling", "ATDT", esc, 0},
      {"Esc after a failed dial", "ATDT",
       [this, esc] { modem.WhenSent("ATH1", esc); }, 0},
      {"SIGTERM off hook", "ATH1", [] { ::raise(SIGTERM); }, 255},
      {"SIGTERM while dialling", "ATDT", [] { ::raise(SIGTERM); }, 255},
      {"a disk write error while dialling", "ATDT",
       [] { platform::RaiseRunTimeError(platform::rte::kDiskWrite, "log"); }, 101},
      // The signal may change the exit code; the modem is hung up all the same.
      {"Esc, and a SIGTERM still pending on the way out", "ATDT",
       [esc] {
         esc();
         ::raise(SIGTERM);
       },
       kAnyCode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartAfresh();
    // The BUSY is due after 60 seconds, beyond the carrier wait, so no dial result can end the try
    // before the scripted end comes.
    modem.OnDial({{60'000, "BUSY"}});
    modem.WhenSent(c.moment, c.end);

    const int code = RunToTheEnd();
    if (c.exitCode != kAnyCode) {
      EXPECT_EQ(code, c.exitCode);
    }
    EXPECT_EQ(modem.Commands().back(), "ATH0");
    EXPECT_TRUE(modem.OnHook());
    EXPECT_THAT(modem.Log(), Contains("dtr off"));
    platform::PendingSignalExit();  // what the way out left for no one
  }
}

TEST_F(CallbackTest, TheCallersTimeRunningOutWhileRedialingLeavesTheModemOnHook) {
  // The queue is long because a dial with nothing scripted rings unanswered and uses up a try, and
  // the run could then end by its redial count instead of by the caller's time.
  for (int i = 0; i < 100; ++i) modem.OnDial("NO DIAL TONE");  // no try is used up: redials go on
  session.TimeLeft = 3;
  EXPECT_EQ(RunToTheEnd(), 2);
  const std::vector<std::string> commands = modem.Commands();
  EXPECT_GT(std::count(commands.begin(), commands.end(), "ATDT555-1234"), 1);
  EXPECT_EQ(commands.back(), "ATH0");
  EXPECT_TRUE(modem.OnHook());
}

TEST_F(CallbackTest, EscOnTheLocalKeyboardIsLoggedAndEndsWithZero) {
  modem.WhenSent("ATDT", [this] { keyboard.Press(platform::ascii::kEsc); });
  console.text.clear();
  EXPECT_EQ(RunToTheEnd(), 0);
  EXPECT_THAT(LocalText(), HasSubstr("Aborted From Local Keyboard! - Dropping DTR"));
  EXPECT_THAT(LogTexts(), Contains("Callback stopped by the sysop"));
  // The dial may have connected in that moment: DTR drops, then the escape to command mode.
  const std::vector<std::string>& log = modem.Log();
  EXPECT_THAT(std::vector(std::ranges::find(log, "ATDT555-1234") + 1, log.end()),
              ElementsAre("dtr off", "dtr on", "ATH0"));
  // The third ATH0 and the second raising of DTR are those of the exit; the earlier ones belong to
  // the first hang-up and the init. The escape needs a second of silence before it and another
  // after it, or the modem would take it as data.
  EXPECT_GE(modem.SentAtMs("ATH0", 3) - modem.SentAtMs("dtr on", 2), 2000);  // two guard times
}

// With the line gone the exit routine must not try to hang up, so ATH1 stays the last command. The
// exit code is still that of the Esc.
TEST_F(CallbackTest, AGoneLineIsLeftAloneAndTheDebugLogSaysSo) {
  session.DebugEnabled = true;
  modem.WhenSent("ATH1", [this] {
    modem.Unplug();
    keyboard.Press(platform::ascii::kEsc);
  });
  EXPECT_EQ(RunToTheEnd(), 0);
  EXPECT_EQ(modem.Commands().back(), "ATH1");
  EXPECT_THAT(dir.Read("DEBUG01.ZQD"), HasSubstr("Modem line gone - not put on hook"));
}

// The same exit routine that hangs up a callback under way must leave the line alone once it
// carries the caller again. The dial therefore stays the last command, and the modem is still
// connected after the halt.
TEST_F(CallbackTest, AfterTheConnectTheEndsAreTheBoardsAsBefore) {
  modem.OnDial("CONNECT 2400");
  EXPECT_EQ(RunToTheEnd([] {
              CallBack();
              platform::Halt(2);
            }),
            2);
  EXPECT_EQ(modem.Commands().back(), "ATDT555-1234");
  EXPECT_TRUE(modem.Connected());
}

TEST_F(CallbackTest, OtherLocalKeysAreDropped) {
  modem.OnDial("CONNECT 2400");
  modem.WhenSent("ATDT", [this] {
    keyboard.Type("x");
    keyboard.PressExtended(platform::ascii::kEsc);  // an extended key whose scan code is the byte of Esc
  });
  EXPECT_EQ(ExitCodeOf(CallBack), -1);
  EXPECT_TRUE(door.Reconnected);
  // The keys are read and thrown away during the dial, so they cannot answer a later prompt.
  EXPECT_TRUE(keyboard.Empty());
}

// The log gives only ten characters of a long answer: the 15 of the last case come out as 10.
// Silence is logged as an empty answer, and the limit of 20 seconds on the fake clock shows that
// the wait for an OK is bounded.
TEST_F(CallbackTest, AModemThatDoesNotAnswerOkEndsWithSeventeen) {
  struct Case {
    const char* reply;
    const char* logged;
  };
  const Case cases[] = {
      {"ERROR", "Modem Response Error - Returned : ERROR"},
      {"", "Modem Response Error - Returned : "},  // silence, for more than ten seconds
      {"#~ZZ%#~ZZ%#~ZZ%", "Modem Response Error - Returned : #~ZZ%#~ZZ%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    modem = testsupport::ScriptedModem{clock};
    modem.ReplyTo("ATZ", c.reply);
    dir.Write("ZUZ01.LOG", "");
    console.text.clear();
    const std::int64_t start = clock.SteadyMs();

    EXPECT_EQ(ExitCodeOf(CallBack), 17);
    EXPECT_EQ(modem.Commands().back(), "ATZ");
    EXPECT_THAT(LogTexts(), Contains(c.logged));
    EXPECT_THAT(LocalText(), HasSubstr(" Modem Response Error \r\n"));
    EXPECT_LT(clock.SteadyMs() - start, 20'000);
  }
}

// The "|" is added to an empty string as well, so a lone carriage return goes out and the door
// waits for its OK like that of any init. A modem that ignores empty lines thus ends the callback
// with 17.
TEST_F(CallbackTest, AnEmptyInitStringIsABareCarriageReturnWhoseOkIsAwaited) {
  door.Config.ModemInit = "";
  EXPECT_EQ(ExitCodeOf(CallBack), 17);  // this modem ignores an empty line, as a Hayes modem does
  EXPECT_EQ(modem.Commands().back(), "");
  EXPECT_EQ(door.Config.ModemInit, "|");
}

// Code 7 is for a line that will not take the door's characters, as against 17 for a modem that
// takes a command but does not answer OK.
TEST_F(CallbackTest, ATransmitTimeOutEndsWithSeven) {
  modem.HoldOff();
  EXPECT_EQ(ExitCodeOf(CallBack), 7);
}

// The prefix and the caller's part are kept apart because the same text can be allowed in one and
// refused in the other: "*70,1-" is dialled as a prefix, but refused when it begins the chosen
// number.
TEST_F(CallbackTest, OnlyThePhoneNumberPartFromTheCallerIsChecked) {
  struct Case {
    const char* chosen;
    const char* prefix;
    bool dialled;
  };
  const Case cases[] = {
      {"555-1234|ATS0=1", "", false},
      {"555-CALL", "1-", false},
      {"313-555-1234", "9-", true},      // a prefix of TELVER.LOC
      {"313-555-1234", "*70,1-", true},  // the sysop's long-distance prefix
      {"*70,1-313-555-1234", "1-", false},
  };
  for (const Case& c : cases) {
    const std::string number = std::string(c.prefix) + c.chosen;
    SCOPED_TRACE(number);
    modem = testsupport::ScriptedModem{clock};
    modem.OnDial("CONNECT 2400");
    door.CallbackNumber = {.chosen = c.chosen, .prefix = c.prefix};
    session.LocalMode = false;
    dir.Write("ZUZ01.LOG", "");

    const int code = ExitCodeOf(CallBack);
    if (c.dialled) {
      EXPECT_EQ(code, -1);
      EXPECT_THAT(modem.Commands(), Contains("ATDT" + number));
    } else {
      EXPECT_EQ(code, 0);
      // The check comes before the first hang-up, so a refusal leaves the caller's line untouched.
      EXPECT_THAT(modem.Log(), ElementsAre());  // nothing at all reached the modem
      EXPECT_THAT(LogTexts(), Contains("Refused to dial " + number + " - not a phone number"));
    }
  }
}

TEST_F(CallbackTest, ALineThatAnotherProgramHoldsIsNotDialledOn) {
  std::filesystem::create_directory(dir.File("lock"));
  dir.Write("ttyS1", "");
  modem.SetDeviceName(dir.File("ttyS1"));
  testsupport::ScopedEnv lockDir("ZQ_LOCK_DIR", dir.File("lock"));
  testsupport::LiveProcess terminalProgram;
  const std::string lockFile = dir.File("lock/LCK..ttyS1");

  // The lock file holds a process id as text with blanks in front. This one belongs to a process
  // that has ended, so the lock counts for nothing and the dial goes ahead.
  dir.Write("lock/LCK..ttyS1", "     " + std::to_string(testsupport::EndedPid()) + "\n");  // stale
  modem.OnDial("CONNECT 2400");
  EXPECT_EQ(ExitCodeOf(CallBack), -1);
  EXPECT_TRUE(door.Reconnected);

  dir.Write("lock/LCK..ttyS1", "     " + std::to_string(terminalProgram.Pid()) + "\n");
  // Without the commands of the first run in the log, an empty log proves that the refusal came
  // before the hang-up.
  modem.ClearLog();
  console.text.clear();
  EXPECT_EQ(ExitCodeOf(CallBack), 17);
  EXPECT_THAT(modem.Log(), ElementsAre());  // the line is left alone, the caller on it
  const std::string refusal =
      "Line " + dir.File("ttyS1") + " in use by process " + std::to_string(terminalProgram.Pid()) + " - not dialled";
  EXPECT_THAT(LogTexts(), IsSupersetOf({refusal, "Lock file: " + lockFile}));
  EXPECT_THAT(LocalText(), AllOf(HasSubstr(refusal), HasSubstr("Lock file: " + lockFile)));
  EXPECT_TRUE(dir.Exists("lock/LCK..ttyS1"));  // never removed
}

// Each case is something that could trap a careless reader: opening a FIFO for reading waits for a
// writer, /dev/zero never ends, and 100,000 digits fit no process id. The callback has to get past
// them and still connect.
TEST_F(CallbackTest, WhatIsNoLockFileIsPassedOverInTheDebugLogAndTheLineDialled) {
  std::filesystem::create_directory(dir.File("lock"));
  dir.Write("ttyS1", "");
  modem.SetDeviceName(dir.File("ttyS1"));
  testsupport::ScopedEnv lockDir("ZQ_LOCK_DIR", dir.File("lock"));
  const std::string lockFile = dir.File("lock/LCK..ttyS1");
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"a FIFO", [&] { ::mkfifo(lockFile.c_str(), 0600); }},
      {"a device", [&] { std::filesystem::create_symlink("/dev/zero", lockFile); }},
      {"a directory", [&] { std::filesystem::create_directory(lockFile); }},
      {"no process id in it", [&] { dir.Write("lock/LCK..ttyS1", std::string(100'000, '7')); }},
  };
  session.DebugEnabled = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    modem = testsupport::ScriptedModem{clock};
    modem.SetDeviceName(dir.File("ttyS1"));
    modem.OnDial("CONNECT 2400");
    // remove_all also clears the directory of an earlier case, and removes the symbolic link
    // itself rather than the device it points to.
    std::filesystem::remove_all(lockFile);
    dir.Write("DEBUG01.ZQD", "");
    c.make();

    EXPECT_EQ(ExitCodeOf(CallBack), -1);
    EXPECT_TRUE(door.Reconnected);
    // The case's name is also the reason expected in the debug log, so the two must be worded
    // alike.
    EXPECT_THAT(dir.Read("DEBUG01.ZQD"), HasSubstr("Lock file " + lockFile + " passed over: " + c.what));
  }
}

// The "|" inside the prefix splits it into two commands: ATX3 goes out on its own, and only the
// part after it is joined to the number as ATDT555-1234.
TEST_F(CallbackTest, TheSysopsDialPrefixKeepsItsCarriageReturns) {
  door.Config.DialPrefix = "ATX3|ATDT";
  modem.OnDial("CONNECT 2400");
  CallBack();
  EXPECT_THAT(modem.Commands(), IsSupersetOf({"ATX3", "ATDT555-1234"}));
  EXPECT_TRUE(door.Reconnected);
}

}  // namespace
}  // namespace door
