// Whole calls of the real door on the virtual modem, from the first call to the door's exit.
#include <signal.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "call_rig.h"
#include "door/exit_texts.h"
#include "exitconv/exit_info_rec.h"
#include "support/hudson_reader.h"
#include "support/live_process.h"

namespace {

using exitconv::ExitInfoRec;
using testsupport::AnswerCallBackSteps;
using testsupport::CallRig;
using testsupport::FirstCallSteps;
using testsupport::WithoutAnsi;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;
using ::testing::MatchesRegex;
using ::testing::Not;

// The doubled backslash hands modemcaller the two characters \r for Return, while the real newline
// ends the script step. The steps fit only behind AnswerCallBackSteps, since the prompt comes on
// the second call.
const std::string kRightPassword = "expect password :\ntype demo\\r\n";

// Compares whole log texts, not parts: "Dialed ATDT555-1234" does not count a line with more text
// behind it. Where a part is enough, the tests use HasSubstr instead.
int Count(const std::vector<std::string>& log, const std::string& text) {
  return static_cast<int>(std::count(log.begin(), log.end(), text));
}

// The last line of the transcript's notes of the BBS modem that begins with one of `kinds`,
// without that word.
std::string LastBbsNote(const std::string& transcript, const std::vector<std::string>& kinds) {
  // Stays empty when no note matches, so a comparison with "ATH0" or "on hook" then fails instead
  // of passing by accident.
  std::string last;
  std::istringstream lines(transcript);
  for (std::string line; std::getline(lines, line);) {
    // The search word with its two blanks is five characters long, so the note starts at `at + 5`:
    // a line ending in " bbs command ATH0" gives "command ATH0". Lines about the other modem lack
    // the word and are skipped.
    const std::size_t at = line.find(" bbs ");
    if (at == std::string::npos) continue;
    const std::string note = line.substr(at + 5);
    // Later lines overwrite earlier ones, which makes the result the state the modem was left in,
    // not the first one it reached.
    for (const std::string& kind : kinds)
      if (note.starts_with(kind)) last = note;
  }
  return last;
}
// The last command line the BBS modem carried out ("ATH0").
std::string LastBbsCommand(const std::string& transcript) {
  // The blank belongs to the prefix: "command " has eight characters, the number cut off below, so
  // "command ATH0" becomes "ATH0". An empty note is returned as it is, because substr(8) on it
  // would throw.
  const std::string note = LastBbsNote(transcript, {"command "});
  return note.empty() ? note : note.substr(8);
}
// "on hook" or "off hook": how the BBS modem was left.
std::string LastBbsHook(const std::string& transcript) { return LastBbsNote(transcript, {"on hook", "off hook"}); }

// The last screen of the first call: the prompt before the hang-up, erased with 25 of the blanks
// in front of it once the caller pressed a key.
std::string LastScreenBeforeTheHangUp() {
  // The prompt is 25 characters long, so the loop below adds 27 + 25 + 25 = 77 erasures. Each one
  // is backspace, blank, backspace, and the comparison is byte for byte, with no ANSI sequences
  // removed.
  const std::string prompt = "Press any key to continue";
  std::string screen = prompt;
  for (std::size_t i = 0; i < 27 + prompt.size() + 25; ++i) screen += "\b \b";
  return screen;
}

TEST(CallbackCall, TheRoadOfOneCallEndsWithTheCallerVerified) {
  CallRig rig;
  // The script follows the order of the call: the first call up to the hang-up, the answered
  // callback, the password, then the closing texts. A step out of this order would wait for text
  // that has not come yet.
  const auto call = rig.Run(FirstCallSteps() + AnswerCallBackSteps() + kRightPassword +
                            "expect Your security level has been raised.\nexpect Returning you to\n");
  // A failed check prints the door's local screen, and the one below the caller's failing step,
  // which together show the side that got stuck.
  EXPECT_EQ(call.doorExit, 0) << call.localScreen;
  EXPECT_EQ(call.callerExit, 0) << call.callerErrors;

  const ExitInfoRec rec = rig.CallerRecord();
  EXPECT_EQ(rec.Get(ExitInfoRec::kSecurityLevel), 100);
  EXPECT_EQ(rec.Get(ExitInfoRec::FlagSet(0)), 1);  // A1
  EXPECT_EQ(rec.Get(ExitInfoRec::FlagSet(1)), 1);  // B1
  // The new date depends on the day of the run, so the test checks just that the old one was
  // replaced.
  EXPECT_NE(rec.Get(ExitInfoRec::kSubDate), "01-01-93");
  // MatchesRegex has to match the whole file, so this also proves that one call adds exactly these
  // two lines. Date and time are matched by their shape alone.
  EXPECT_THAT(rig.DoorFile("TELVER.OK"),
              MatchesRegex("313-555-1234\r\n555-1234     [0-9-]{8} [0-9:]{8} Jane Caller\r\n"));
  // IsSupersetOf ignores order and allows further lines, so new log lines do not break the test,
  // but it proves nothing about the sequence of these.
  EXPECT_THAT(rig.ActivityLog(), IsSupersetOf({"Jane Caller logged on.", "Hanging up the modem", "Dialed ATDT555-1234",
                                               "Modem Returned : CONNECT 2400", "Reconnected with a modem",
                                               "Jane Caller logged back on", "Security and flags updated"}));
  // The last matcher checks that the password is not echoed in clear to the caller who types it.
  EXPECT_THAT(WithoutAnsi(call.callerSaw), AllOf(HasSubstr("This is the Velmora Callback Verification Door calling Jane Caller"),
                                    HasSubstr("Welcome back to VELMORA BBS, Jane\r\n"), Not(HasSubstr("demo"))));
  EXPECT_FALSE(rig.DoorFileExists("TELVER01.ERR"));
  // The caller has the last screen whole before the door's hang-up ends the first call.
  const std::size_t lastScreen = call.callerSaw.find(LastScreenBeforeTheHangUp());
  // Stops the test here when the screen was not found, as its position is needed for the
  // comparison that follows.
  ASSERT_NE(lastScreen, std::string::npos);
  EXPECT_LT(lastScreen, call.callerSaw.find("+++"));

  // The sysop hears of it, and the caller is welcomed, in the board's message base.
  const testsupport::HudsonBase base = testsupport::ReadHudsonBase(rig.BoardDir() + "ra/");
  EXPECT_TRUE(base.problems.empty());
  // An ASSERT, not an EXPECT: the lines below index messages 0 and 1, which must exist.
  ASSERT_EQ(base.messages.size(), 2u);
  EXPECT_EQ(base.messages[0].to, "John Sysop");
  EXPECT_EQ(base.messages[0].subject, "Callback verified");
  EXPECT_EQ(base.messages[1].to, "Jane Caller");
  EXPECT_EQ(base.messages[1].from, "John Sysop");
}

TEST(CallbackCall, AWrongPasswordHangsUpWithTenAndLogsEighteen) {
  CallRig rig;
  // Three wrong answers are needed: the first two bring the prompt again, the third brings the
  // goodbye and the loss of the carrier.
  const auto call = rig.Run(FirstCallSteps() + AnswerCallBackSteps() +
                            "expect password :\ntype wrong\\r\nexpect password :\ntype wrong\\r\n"
                            "expect password :\ntype wrong\\r\nexpect bid you goodbye!\nexpect NO CARRIER\n");
  EXPECT_EQ(call.doorExit, 10) << call.localScreen;
  EXPECT_EQ(call.callerExit, 0) << call.callerErrors;
  // The two codes differ on purpose of the check: the process ends with 10, while the error log
  // carries the text of reason 18.
  EXPECT_THAT(rig.DoorFile("TELVER01.ERR"), HasSubstr(door::ExitReasonText(18)));
  EXPECT_THAT(rig.ActivityLog(), IsSupersetOf({"User didn't know password", "Failed Password! Hanging Up On User"}));
  EXPECT_EQ(rig.CallerRecord().Get(ExitInfoRec::kSecurityLevel), 10);
  EXPECT_FALSE(rig.DoorFileExists("TELVER.OK"));
}

TEST(CallbackCall, ABusyLineIsRedialledAndTheSecondTryConnects) {
  CallRig rig;
  // Shortens the pause between the tries. RedialCount is left as the board has it, which is where
  // the 3 in "Try 2 of 3" comes from.
  rig.EditConfig([](config::CallbackConfig& c) { c.RedialDelaySecs = 1; });
  const auto call =
      rig.Run(FirstCallSteps() + AnswerCallBackSteps() + kRightPassword + "expect Returning you to\n", {"--busy", "1"});
  EXPECT_EQ(call.doorExit, 0) << call.localScreen;
  const std::vector<std::string> log = rig.ActivityLog();
  EXPECT_THAT(log, IsSupersetOf({"Modem Returned : BUSY", "Try 1 was unsuccessful", "Reconnected with a modem"}));
  EXPECT_EQ(Count(log, "Dialed ATDT555-1234"), 2);
  EXPECT_THAT(WithoutAnsi(call.localScreen), HasSubstr("Try 2 of 3"));
  EXPECT_EQ(rig.CallerRecord().Get(ExitInfoRec::kSecurityLevel), 100);
}

TEST(CallbackCall, AMissingDialToneUsesUpNoTry) {
  CallRig rig;
  // With a single try allowed, a missing dial tone that counted as a try would end the callback
  // before the line connects.
  rig.EditConfig([](config::CallbackConfig& c) { c.RedialCount = 1; });
  const auto call = rig.Run(FirstCallSteps() + AnswerCallBackSteps() + kRightPassword + "expect Returning you to\n",
                            {"--no-dial-tone", "2"});
  EXPECT_EQ(call.doorExit, 0) << call.localScreen;
  const std::vector<std::string> log = rig.ActivityLog();
  EXPECT_EQ(Count(log, "Modem Returned : NO DIAL TONE"), 2);
  // Two dials without a tone and the one that connects make three, all of them within try 1 of 1.
  EXPECT_EQ(Count(log, "Dialed ATDT555-1234"), 3);
  EXPECT_THAT(WithoutAnsi(call.localScreen), AllOf(HasSubstr("Try 1 of 1"), Not(HasSubstr("Try 2 of 1"))));
}

TEST(CallbackCall, AModemThatNeverSaysOkEndsWithSeventeen) {
  CallRig rig;
  // There is no callback to answer here: the door gives up on the modem, so the script ends with
  // the loss of the first call's carrier.
  const auto call = rig.Run(FirstCallSteps() + "expect NO CARRIER\n", {"--silent-to", "ATE0V1X4"});
  EXPECT_EQ(call.doorExit, 17) << call.localScreen;
  // The first text ends right behind the colon and blank, because the modem returned nothing that
  // could be logged there.
  EXPECT_THAT(rig.ActivityLog(), IsSupersetOf({"Modem Response Error - Returned : ", "Modem Problem!"}));
  EXPECT_THAT(WithoutAnsi(call.localScreen), HasSubstr(" Modem Response Error "));
  EXPECT_THAT(rig.DoorFile("TELVER01.ERR"), HasSubstr(door::ExitReasonText(17) + "\r\n"));
  EXPECT_THAT(rig.DoorFile("TELVER01.ERR"), HasSubstr("   The modem did not answer OK to AT"));
}

TEST(CallbackCall, EscOnTheSysopsKeyboardWhileDiallingEndsWithZero) {
  CallRig rig;
  // The log line with "Dialed" triggers the Esc key, so it arrives when a dial is under way. The
  // caller waits for RING but never sends ATA, which keeps the call from connecting first.
  const auto call = rig.Run(FirstCallSteps() + "timeout 40\nexpect NO CARRIER\nexpect RING\n", {}, {"Dialed", "\x1b"});
  EXPECT_EQ(call.doorExit, 0) << call.localScreen;
  EXPECT_THAT(WithoutAnsi(call.localScreen), HasSubstr("Aborted From Local Keyboard! - Dropping DTR"));
  EXPECT_EQ(LastBbsCommand(call.transcript), "ATH0");  // the hang-up after the abort
  EXPECT_EQ(LastBbsHook(call.transcript), "on hook");
  EXPECT_THAT(rig.ActivityLog(), Contains("Callback stopped by the sysop"));
  // The dial must not have become a connection before the abort took effect.
  EXPECT_THAT(call.callerSaw, Not(HasSubstr("CONNECT")));
  EXPECT_EQ(rig.CallerRecord().Get(ExitInfoRec::kSecurityLevel), 10);
}

TEST(CallbackCall, AStoredNumberWithAModemCommandInItIsNeverDialled) {
  CallRig rig;
  // Cut to 12 characters for the menu: "313-555-1|AT", local by its exchange.
  rig.EditCaller([](ExitInfoRec& rec) { rec.Set(ExitInfoRec::kVoicePhone, "313-555-1|ATS0"); });
  // The caller picks the voice number, reads why it cannot be used, and picks the data number at
  // the menu that comes again.
  const auto call = rig.Run(FirstCallSteps("expect > :\nsend 1\nexpect the BBS can dial.\nexpect Press any key\n"
                                           "send x\nexpect > :\nsend 2\n") +
                            AnswerCallBackSteps(15) + kRightPassword + "expect Returning you to\n");
  EXPECT_EQ(call.doorExit, 0) << call.localScreen;
  EXPECT_EQ(call.callerExit, 0) << call.callerErrors;
  const std::vector<std::string> log = rig.ActivityLog();
  EXPECT_THAT(log, Contains("Refused voice number on record 313-555-1|AT - not a phone number"));
  // The second matcher covers the cut number too: dialled as a local one, "313-555-1|AT" would
  // lose its area code and begin with ATDT555-1.
  EXPECT_THAT(call.transcript, AllOf(Not(HasSubstr("ATS0")), Not(HasSubstr("command ATDT555-1"))));
  EXPECT_THAT(log, Contains("Dialed ATDT555-9876"));
}

}  // namespace

namespace {

TEST(CallbackCall, ACallerWhoNeverAnswersGetsEveryTryAndTheDoorEndsWithTen) {
  CallRig rig;
  // Two waits of 3 s and a pause of 1 s keep the dialling near 7 s, well within the 40 s the
  // caller's script allows.
  rig.EditConfig([](config::CallbackConfig& c) {
    c.RedialCount = 2;
    c.RedialDelaySecs = 1;
    c.CarrierWaitSecs = 3;
  });
  // The caller's modem rings for 50 s, far longer than the door waits for a carrier.
  const auto call = rig.Run(FirstCallSteps() + "timeout 40\nexpect NO CARRIER\nexpect RING\n", {"--rings", "100"});
  EXPECT_EQ(call.doorExit, 10) << call.localScreen;
  const std::vector<std::string> log = rig.ActivityLog();
  EXPECT_EQ(Count(log, "Dialed ATDT555-1234"), 2);
  EXPECT_EQ(Count(log, "No answer in 3 seconds - dial ended"), 2);
  EXPECT_EQ(Count(log, "Modem Returned : NO CARRIER"), 2);  // the modem's answer to the end of each dial
  EXPECT_THAT(log, IsSupersetOf({"Try 1 was unsuccessful", "Try 2 was unsuccessful", "Didn't reconnected caller"}));
  // The NO CARRIER that answers an abandoned dial must be taken as the end of that try, not as a
  // faulty reply to a command.
  EXPECT_THAT(log, Not(Contains(HasSubstr("Modem Response Error"))));
  EXPECT_THAT(WithoutAnsi(call.localScreen), HasSubstr("Try 2 of 2"));
  EXPECT_THAT(call.transcript, HasSubstr("bbs key pressed: call attempt abandoned"));
  EXPECT_THAT(WithoutAnsi(call.callerSaw), Not(HasSubstr("Didn't reconnect")));  // never on the line again
}

TEST(CallbackCall, TheRoadOfOneCallWorksWithEchoAtLineSpeedsWithoutDcdAndUnderTheBoardsLock) {
  struct Case {
    std::vector<std::string> modemOptions;
    std::string doorEnvironment;
    bool lockedByTheBoard = false;  // the process that started the door holds the line's lock
  };
  // The options follow the rig's own echo setting of 9 ms. The cases try no echo, a faster one
  // under a lock, and a slower one with the carrier signal ignored.
  const Case cases[] = {
      {{"--no-echo"}, ""},
      {{"--echo-delay", "1ms"}, "", true},
      {{"--echo-delay", "20ms"}, "ZQ_IGNORE_DCD=ON"},
  };
  for (const Case& c : cases) {
    // Names the case by its last option, such as "20ms", so a case needs at least one modem
    // option: back() on an empty vector is undefined.
    SCOPED_TRACE(c.modemOptions.back());
    CallRig rig;
    if (!c.doorEnvironment.empty()) rig.AddDoorEnvironment(c.doorEnvironment);
    // The lock names the test's own process, which starts the door, so the door must go on. A lock
    // of an unrelated process stops it, as ALineAnotherProgramHoldsIsNotDialledOn shows.
    if (c.lockedByTheBoard) rig.LockLineBy(::getpid());
    const auto call = rig.Run(FirstCallSteps() + AnswerCallBackSteps() + kRightPassword + "expect Returning you to\n",
                              c.modemOptions);
    EXPECT_EQ(call.doorExit, 0) << call.localScreen;
    EXPECT_EQ(call.callerExit, 0) << call.callerErrors;
    EXPECT_EQ(rig.CallerRecord().Get(ExitInfoRec::kSecurityLevel), 100);
    std::vector<std::string> results;
    std::ranges::copy_if(rig.ActivityLog(), std::back_inserter(results),
                         [](const std::string& t) { return t.starts_with("Modem"); });
    // ElementsAre allows no other entry: an echoed command logged as a reply, or a "Modem Response
    // Error", would begin with "Modem" as well and fail here.
    EXPECT_THAT(results, testing::ElementsAre("Modem Returned : CONNECT 2400"));
  }
}

TEST(CallbackCall, AV34ModemsReportOfTheConnectionIsTakenWhole) {
  CallRig rig;
  // The bars separate the lines of the report. The door must log all four and keep reading past
  // CARRIER and the two lines after it until CONNECT comes.
  const auto call = rig.Run(
      FirstCallSteps() + AnswerCallBackSteps() + kRightPassword + "expect Returning you to\n",
      {"--connect-report", "CARRIER 28800|PROTOCOL: LAPM|COMPRESSION: V42BIS|CONNECT 28800/ARQ/V34/LAPM/V42BIS"});
  EXPECT_EQ(call.doorExit, 0) << call.localScreen;
  EXPECT_THAT(rig.ActivityLog(),
              IsSupersetOf({"Modem Returned : CARRIER 28800", "Modem Returned : PROTOCOL: LAPM",
                            "Modem Returned : COMPRESSION: V42BIS",
                            "Modem Returned : CONNECT 28800/ARQ/V34/LAPM/V42BIS", "Reconnected with a modem"}));
  EXPECT_EQ(rig.CallerRecord().Get(ExitInfoRec::kSecurityLevel), 100);
}

TEST(CallbackCall, TheFinalWordsOfLaterModemsEndATryAtOnce) {
  CallRig rig;
  // Three failing results and one connection need four tries.
  rig.EditConfig([](config::CallbackConfig& c) {
    c.RedialCount = 4;
    c.RedialDelaySecs = 1;
  });
  // Waiting out the 30 s carrier wait after any of them would keep the fourth try from coming in
  // time for the caller.
  const auto call = rig.Run(FirstCallSteps() + AnswerCallBackSteps() + kRightPassword + "expect Returning you to\n",
                            {"--dial-result", "NO ANSWER", "--dial-result", "DELAYED", "--dial-result", "BLACKLISTED"});
  EXPECT_EQ(call.doorExit, 0) << call.localScreen;
  const std::vector<std::string> log = rig.ActivityLog();
  EXPECT_THAT(log, IsSupersetOf({"Modem Returned : NO ANSWER", "Modem Returned : DELAYED",
                                 "Modem Returned : BLACKLISTED", "Try 3 was unsuccessful", "Reconnected with a modem"}));
  EXPECT_EQ(Count(log, "Dialed ATDT555-1234"), 4);
}

TEST(CallbackCall, ALineAnotherProgramHoldsIsNotDialledOn) {
  CallRig rig;
  // Has to live through Run: by UUCP custom, a lock that names a dead process is stale and may be
  // taken over.
  const testsupport::LiveProcess terminalProgram;
  rig.LockLineBy(terminalProgram.Pid());
  // No NO CARRIER is awaited, as the door may not send the modem a command, not even to hang up.
  const auto call = rig.Run(FirstCallSteps() + "sleep 1\n");
  EXPECT_EQ(call.doorExit, 17) << call.localScreen;
  EXPECT_THAT(rig.ActivityLog(), IsSupersetOf({HasSubstr("in use by process " + std::to_string(terminalProgram.Pid())),
                                               HasSubstr("Modem Problem!")}));
  EXPECT_THAT(call.transcript, Not(HasSubstr("bbs command AT")));  // the modem was left alone
}

TEST(CallbackCall, EveryEndBeforeTheConnectLeavesTheModemOnHook) {
  struct Case {
    const char* what;
    testsupport::SysopKeys sysop;
    int doorExit;
  };
  // The sysop part holds the log text to wait for, the keys and the signal. The last two cases
  // wait for the failed first try, which the busy option below brings about.
  const Case cases[] = {
      {"SIGTERM while dialling", {"Dialed", "", SIGTERM}, 255},
      {"SIGTERM off hook before the redial", {"Try 1 was unsuccessful", "", SIGTERM}, 255},
      {"Esc off hook before the redial", {"Try 1 was unsuccessful", "\x1b"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CallRig rig;
    // Five seconds between the tries leave room for the key or signal to arrive before the door
    // dials again.
    rig.EditConfig([](config::CallbackConfig& cfg) { cfg.RedialDelaySecs = 5; });
    const auto call = rig.Run(FirstCallSteps() + "timeout 40\nexpect NO CARRIER\nsleep 12\n", {"--busy", "1"}, c.sysop);
    EXPECT_EQ(call.doorExit, c.doorExit) << call.localScreen;
    // A redial after the stop would leave a dial command as the last one instead of the hang-up.
    EXPECT_EQ(LastBbsCommand(call.transcript), "ATH0") << call.transcript;
    EXPECT_EQ(LastBbsHook(call.transcript), "on hook");
  }
}

TEST(CallbackCall, TheSystemStoppingTheDoorIsLoggedAsSuchWithTwoFiftyFive) {
  CallRig rig;
  // The keys are empty, so the signal alone ends the door.
  const auto call = rig.Run(FirstCallSteps() + "timeout 40\nexpect NO CARRIER\n", {}, {"Dialed", "", SIGTERM});
  EXPECT_EQ(call.doorExit, 255) << call.localScreen;
  EXPECT_THAT(rig.ActivityLog(), Contains("Terminated by the system"));
  EXPECT_THAT(rig.DoorFile("TELVER01.ERR"),
              AllOf(HasSubstr("Terminated by the system"), Not(HasSubstr("Sysop Hit Ctrl-Break!"))));
}

// The steps after the right password, up to the door's last log lines: a SIGTERM or a SIGHUP at
// any of them ends the door with 255 or 1 and the logs say so, the upgrade already written stays,
// and the log says that too.
TEST(CallbackCall, ASignalAfterThePasswordEndsWithItsCodeAndTheUpgradeStays) {
  const struct {
    int signo;
    int exitCode;
    const char* reason;
  } signals[] = {{SIGTERM, 255, "Terminated by the system"}, {SIGHUP, 1, "Carrier Lost"}};
  // Each text is part of a log line and sets the moment of the signal. With two signals this makes
  // eight calls, each on a fresh board, so no log or record carries over.
  for (const char* step : {"logged back on", "Setting SubDate to", "VERIFIED.MSG Posted To", "WELCOME.MSG Posted To"}) {
    for (const auto& signal : signals) {
      SCOPED_TRACE(std::string(signal.reason) + " at " + step);
      CallRig rig;
      // The pause keeps the caller's script running after the password while the door works
      // through its last steps and the signal reaches it.
      const auto call = rig.Run(FirstCallSteps() + AnswerCallBackSteps() + kRightPassword + "sleep 3\n", {},
                                {step, "", signal.signo});
      EXPECT_EQ(call.doorExit, signal.exitCode) << call.localScreen;
      const std::vector<std::string> log = rig.ActivityLog();
      // The activity log is checked for the reason with SIGTERM alone; for SIGHUP the error log
      // below has to name it.
      if (signal.signo == SIGTERM) {
        EXPECT_THAT(log, Contains("Terminated by the system"));
      }
      EXPECT_THAT(log, Contains("The upgrade was written before the end: it stays"));
      EXPECT_THAT(rig.DoorFile("TELVER01.ERR"), HasSubstr(signal.reason));
      // The raised level shows that the end by signal did not roll the record back.
      EXPECT_EQ(rig.CallerRecord().Get(ExitInfoRec::kSecurityLevel), 100);
    }
  }
}

}  // namespace
