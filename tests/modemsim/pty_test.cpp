// The modem pair on real pseudo-terminals, with a terminal playing the door and one the caller.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <termios.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "live_modems.h"
#include "support/temp_dir.h"

namespace modemsim {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

// Each reply has a CR LF on both sides, so one that follows an echoed command appears after the
// command's own CR, as in "ATH0\r\r\nOK\r\n".
constexpr std::string_view kOk = "\r\nOK\r\n";
constexpr std::string_view kNoCarrier = "\r\nNO CARRIER\r\n";
constexpr std::string_view kConnect = "\r\nCONNECT 2400\r\n";

// Ends the first call from the door's side, as its software hang-up does.
void HangUpFirstCall(LiveModems& modems) {
  // The door's modem is still passing data, so it must be escaped first; otherwise ATH0 would go
  // to the caller as text. Waiting for the caller's NO CARRIER as well means a dial after this
  // starts with both modems idle.
  LiveModems::Escape(*modems.door);
  modems.door->Send("ATH0\r");
  LiveModems::Expect(*modems.door, "ATH0\r\r\nOK\r\n");
  LiveModems::Expect(*modems.caller, kNoCarrier);
}

// Needs an idle line. ATA goes out only once RING has arrived, as there is no call to answer
// before that, and both sides must then report CONNECT.
void DialAndAnswer(LiveModems& modems) {
  modems.door->Send("ATDT5551234\r");
  LiveModems::Expect(*modems.caller, "\r\nRING\r\n");
  modems.caller->Send("ATA\r");
  LiveModems::Expect(*modems.caller, kConnect);
  LiveModems::Expect(*modems.door, kConnect);
}

void ExpectDataBothWays(LiveModems& modems) {
  modems.door->Send("Enter your password: ");
  LiveModems::Expect(*modems.caller, "Enter your password: ");
  modems.caller->Send("SECRET\r");
  LiveModems::Expect(*modems.door, "SECRET\r");
}

TEST(LiveModems, InitDialRingAnswerAndConnectBothSides) {
  LiveModems modems(QuickSettings());
  // OpenBoth leaves the pair already connected, which is why data passes here before any dial and
  // why the tests that dial hang up first.
  modems.OpenBoth();
  ExpectDataBothWays(modems);
  HangUpFirstCall(modems);
  modems.door->Send("AT&F E1 V1 X4 &C1 &D2\r");
  LiveModems::Expect(*modems.door, kOk);
  DialAndAnswer(modems);
  ExpectDataBothWays(modems);
}

// The door lowers DTR on a pseudo-terminal with exactly one second of silence, "+++", one second
// of silence and ATH0: the modem must take that as its escape with its own guard time of 1s.
TEST(LiveModems, TheDoorsSoftwareHangUpWithOneSecondGuards) {
  LiveModems modems(QuickSettings({"--guard", "1s"}));
  modems.OpenBoth();
  modems.door->Send("Good bye\r\n");
  // Listening sends nothing, so it makes the silence that has to stand on each side of the plus
  // signs.
  modems.door->Listen(SteadyClock::now() + 1s);
  modems.door->Send("+++");
  modems.door->Listen(SteadyClock::now() + 1s);
  modems.door->Send("ATH0\r");
  LiveModems::Expect(*modems.door, "\r\nOK\r\nATH0\r\r\nOK\r\n");
  // The plus signs reach the caller too, since the modem can't know them for an escape until the
  // second silence has passed.
  LiveModems::Expect(*modems.caller, "Good bye\r\n+++\r\nNO CARRIER\r\n");
}

TEST(LiveModems, PlusSignsInsideTheDataStayData) {
  LiveModems modems(QuickSettings());
  modems.OpenBoth();
  modems.door->Send("1+++2");
  LiveModems::Expect(*modems.caller, "1+++2");
  // A modem that took the plus signs for an escape would answer OK, which would show up here as
  // unmatched text.
  modems.door->Listen(SteadyClock::now() + 500ms);
  EXPECT_EQ(modems.door->Unmatched(), "");
  ExpectDataBothWays(modems);
}

TEST(LiveModems, BusyTwiceThenTheThirdDialConnects) {
  LiveModems modems(QuickSettings({"--busy", "2"}));
  modems.OpenBoth();
  // The call that OpenBoth sets up uses neither of the two BUSY outcomes; both are left for the
  // dials below.
  HangUpFirstCall(modems);
  for (int attempt = 1; attempt <= 2; ++attempt) {
    modems.door->Send("ATDT5551234\r");
    LiveModems::Expect(*modems.door, "\r\nBUSY\r\n");
  }
  DialAndAnswer(modems);
  EXPECT_THAT(modems.caller->Received(), Not(HasSubstr("BUSY")));
}

TEST(LiveModems, MisbehavingModemRepliesWhatItIsToldTo) {
  struct Case {
    std::vector<std::string> options;
    std::string command;
    std::string reply;  // empty: silence
  };
  const Case cases[] = {
      {{"--silent-to", "ATZ"}, "ATZ\r", ""},
      {{"--error-to", "ATZ"}, "ATZ\r", "\r\nERROR\r\n"},
      {{"--garbage-to", "ATZ"}, "ATZ\r", std::string(kGarbageReply)},
      {{"--no-dial-tone", "1"}, "ATDT5551234\r", "\r\nNO DIAL TONE\r\n"},
      {{"--voice", "1"}, "ATDT5551234\r", "\r\nVOICE\r\n"},
      {{"--no-answer", "1", "--rings", "2"}, "ATDT5551234\r", std::string(kNoCarrier)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[0]);
    LiveModems modems(QuickSettings(c.options));
    modems.OpenBoth();
    HangUpFirstCall(modems);
    modems.door->Send(c.command);
    // The echo comes even when the modem stays silent to the command, so it is matched first and
    // can't count as unmatched text below.
    LiveModems::Expect(*modems.door, c.command);
    if (c.reply.empty()) {
      modems.door->Listen(SteadyClock::now() + 1s);
      EXPECT_EQ(modems.door->Unmatched(), "");
    } else {
      LiveModems::Expect(*modems.door, c.reply);
    }
    // None of these outcomes may ring the caller, not even the unanswered call that is set to two
    // rings.
    EXPECT_THAT(modems.caller->Unmatched(), Not(HasSubstr("RING")));
  }
}

TEST(LiveModems, TheBbsSideKeepsCarrierThroughHangUpsUnlessTold) {
  LiveModems modems(QuickSettings());
  modems.OpenBoth();
  LiveModems::Escape(*modems.caller);
  modems.caller->Send("ATH\r");
  LiveModems::Expect(*modems.door, kNoCarrier);
  modems.door->Send("AT\r");
  // An answer to AT after NO CARRIER shows that the port still works: by default the far side's
  // hang-up is told only as text.
  LiveModems::Expect(*modems.door, kOk);
  EXPECT_FALSE(modems.door->Lost());
}

TEST(LiveModems, CarrierIsLostWhenTheCallerHangsUpOrTheDropIsDue) {
  for (const bool dropAfter : {false, true}) {
    SCOPED_TRACE(dropAfter ? "--drop-after" : "--close-on-hangup");
    LiveModems modems(QuickSettings(dropAfter ? std::vector<std::string>{"--drop-after", "300ms"}
                                              : std::vector<std::string>{"--close-on-hangup"}));
    modems.OpenBoth();
    if (!dropAfter) {
      LiveModems::Escape(*modems.caller);
      modems.caller->Send("ATH\r");
    }
    // This text never comes, so the wait returns false either way; Lost() then tells a dropped
    // carrier from a mere timeout.
    EXPECT_FALSE(modems.door->WaitFor("never sent", SteadyClock::now() + 5s));
    EXPECT_TRUE(modems.door->Lost());
    // The caller that hangs up sees its own echo and OK, while a call dropped by the line gives it
    // NO CARRIER.
    LiveModems::Expect(*modems.caller, dropAfter ? std::string(kNoCarrier) : "ATH\r" + std::string(kOk));
  }
}

TEST(LiveModems, ClosingAPortThatHangsUpOnCloseEndsTheCall) {
  LiveModems modems(QuickSettings());
  modems.OpenBoth();
  modems.caller->SetHangUpOnClose(true);
  modems.caller->Close();
  LiveModems::Expect(*modems.door, kNoCarrier);
}

TEST(LiveModems, RunEndsOnceBothPortsAreClosedAndKeepsATranscript) {
  testsupport::TempDir dir;
  LiveModems modems(QuickSettings({"--transcript", dir.File("transcript.txt"), "--pty-file", dir.File("ptys")}));
  EXPECT_EQ(dir.Read("ptys"), "BBS_PTY=" + modems.Path(Side::kBbs) + "\nCALLER_PTY=" + modems.Path(Side::kCaller) + "\n");
  modems.OpenBoth();
  modems.door->Send("Hello\r\n");
  LiveModems::Expect(*modems.caller, "Hello");
  modems.door->Close();
  modems.caller->Listen(SteadyClock::now() + 300ms);
  // Expect took the text only as far as "Hello", so the line's CR LF is still unmatched; a NO
  // CARRIER would follow it here.
  EXPECT_EQ(modems.caller->Unmatched(), "\r\n") << "the door's port was closed without a hang-up";
  modems.caller->Close();
  EXPECT_EQ(modems.WaitForEnd(5s), RunEnd::kPortsClosed);
  const std::string transcript = dir.Read("transcript.txt");
  EXPECT_THAT(transcript, HasSubstr(" bbs    sent \"Hello\\r\\n\"\n"));
  EXPECT_THAT(transcript, HasSubstr(" caller got \"Hello\\r\\n\"\n"));
  EXPECT_THAT(transcript, HasSubstr(" line   bbs port closed\n"));
}

TEST(LiveModems, AnIdleRunSleepsInPollWhileAPortIsClosed) {
  LiveModems modems(QuickSettings());
  // Opening the port once and closing it matters: on Linux a pseudo-terminal's master then polls
  // as hung up at once, so a loop that simply polled it again would spin.
  TerminalLine(modems.Path(Side::kCaller)).Close();
  std::this_thread::sleep_for(1500ms);
  // A closed port is looked at every 100ms: some 15 wake-ups, not thousands.
  EXPECT_LT(modems.Wakeups(), 40u);
}

TEST(LiveModems, RunEndsAtTheTimeLimit) {
  // No port is opened in this test, and that must not count as both being closed: the limit has to
  // end the run.
  Settings settings = QuickSettings({"--time-limit", "200ms"});
  LiveModems modems(settings);
  EXPECT_EQ(modems.WaitForEnd(5s), RunEnd::kTimeLimit);
}

}  // namespace
}  // namespace modemsim
