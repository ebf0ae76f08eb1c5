/*
 * Drives the kit's serial port routines against a fake port that records initialisation calls,
 * line events and sent bytes, so the tests can check order as well as results. The session decides
 * where output goes: in local mode nothing reaches the port, and GoRemote switches a test to the
 * caller's line.
 */
#include "doorkit/fossil.h"

#include <gtest/gtest.h>

#include <vector>

#include "doorkit/output.h"
#include "support/terminal_fixture.h"

namespace doorkit {
namespace {

using platform::FakePort;
using platform::FossilInit;
using platform::kNoPort;

class FossilTest : public testsupport::TerminalTest {};

TEST_F(FossilTest, LocalModeNeedsNoDriverAndSendsNothing) {
  EXPECT_TRUE(FossilInstalled());
  EXPECT_TRUE(port.InitCalls().empty());
  ComSendChar('x');
  ComSendText("text");
  PurgeComBuffers();
  EXPECT_TRUE(ComOutReady());
  EXPECT_EQ(port.Sent(), "");
  EXPECT_TRUE(port.Events().empty());
}

TEST_F(FossilTest, DetectionCallsThenTheLastServiceTriedInitialisesThePort) {
  struct Case {
    bool extended;
    bool standard;
    std::vector<FakePort::InitCall> calls;
    bool present;
  };
  // The extended service is probed first with no port, and the standard one only when that fails.
  // The initialisation of port 2 then uses the service probed last, even when neither answered, as
  // in the third case.
  const Case cases[] = {
      {true, true, {{FossilInit::kExtended, kNoPort}, {FossilInit::kExtended, 2}}, true},
      {false, true, {{FossilInit::kExtended, kNoPort}, {FossilInit::kStandard, kNoPort}, {FossilInit::kStandard, 2}}, true},
      {false, false, {{FossilInit::kExtended, kNoPort}, {FossilInit::kStandard, kNoPort}, {FossilInit::kStandard, 2}}, false},
  };
  for (const Case& c : cases) {
    FakePort line;
    line.ServeServices(c.extended, c.standard);
    KitDevices().port = &line;
    session.LocalMode = false;
    session.ComPort = 2;
    EXPECT_EQ(FossilInstalled(), c.present);
    EXPECT_EQ(line.InitCalls(), c.calls);
  }
  // The fake port of each case lived inside the loop body, so the devices must point back at the
  // fixture's port before anything uses them again.
  KitDevices().port = &port;
}

TEST_F(FossilTest, FlowControlGoesToTheCallersPortOnceItIsOpen) {
  EnableCtsRts();  // at start-up, before the drop file named the port: no line is touched
  EXPECT_TRUE(port.Events().empty());
  session.ComPort = 1;
  GoRemote();
  EXPECT_EQ(port.Events(), std::vector<std::string>{"cts/rts"});

  FakePort buffered;
  KitDevices().port = &buffered;
  session.OutBuffered = true;
  GoRemote();
  EXPECT_TRUE(buffered.Events().empty());
  KitDevices().port = &port;
}

TEST_F(FossilTest, StatusRequestsFillThePortStatusTable) {
  GoRemote();
  port.Type("x");
  EXPECT_TRUE(ComPortStatus(3));
  // Bit 0x0100 is set while the typed x waits and clear once it has been read, which turns 0x2180
  // into 0x2080 below.
  EXPECT_EQ(session.PortStatus[3], 0x2180);
  EXPECT_TRUE(ComCharReady());
  EXPECT_EQ(ComReadChar(session.ComPort), 'x');
  EXPECT_FALSE(ComCharReady());
  EXPECT_EQ(session.PortStatus[0], 0x2080);
}

TEST_F(FossilTest, CarrierFollowsTheLineUnlessIgnored) {
  GoRemote();
  EXPECT_TRUE(CarrierDetect());
  port.SetCarrier(false);
  EXPECT_FALSE(CarrierDetect());
  session.IgnoreCarrier = true;
  EXPECT_TRUE(CarrierDetect());
}

TEST_F(FossilTest, PurgeClearsInputThenOutput) {
  GoRemote();
  port.Type("junk");
  PurgeComBuffers();
  EXPECT_FALSE(ComCharReady());
  EXPECT_EQ(port.Events(), (std::vector<std::string>{"cts/rts", "purge input", "purge output"}));
}

TEST_F(FossilTest, HangUpSetsLocalModeBeforeDtrDropsAndEndsWithTen) {
  GoRemote();
  WriteText(Bg::kBlack, Fg::kLightGrey, false, "before");
  const std::int64_t start = clock.SteadyMs();
  EXPECT_EQ(ExitCodeOf([] { HangUp(); }), 10);
  EXPECT_TRUE(session.LocalMode);
  EXPECT_EQ(clock.SteadyMs() - start, 700);
  // Local mode is on by now, so this text must be missing from both the events and the sent bytes.
  WriteText(Bg::kBlack, Fg::kLightGrey, false, "after");
  const std::vector<std::string> expected = {"cts/rts", "sent:\x1b[0;0;37;40mbefore", "dtr off", "dtr on"};
  EXPECT_EQ(port.Events(), expected);
  EXPECT_EQ(port.Sent(), "\x1b[0;0;37;40mbefore");
}

TEST_F(FossilTest, TransmitTimeOutEndsWithSeven) {
  GoRemote();
  // While held off the port never becomes ready, so ComSendChar has to give up and end the program
  // instead of waiting for ever.
  port.HoldOff(true);
  EXPECT_FALSE(ComOutReady());
  EXPECT_EQ(ExitCodeOf([] { ComSendChar('x'); }), 7);
}

}  // namespace
}  // namespace doorkit
