#include "doorkit/fossil.h"

#include <algorithm>
#include <memory>
#include <span>

#include "doorkit/devices.h"
#include "doorkit/exit_codes.h"
#include "doorkit/session.h"
#include "platform/clock.h"
#include "platform/run_error.h"
#include "platform/serial_port.h"
#include "platform/tty_port.h"

namespace doorkit {
namespace {

using platform::FossilInit;
using platform::kFossilSignature;

constexpr int kDtrDropMs = 700;
// A line held off by flow control must not keep the door from ending: the wait for the output to
// leave is bounded. 5 s carry 1200 bytes at 2400 bps, more than a screen's last lines.
constexpr int kDrainLimitMs = 5000;
constexpr int kDrainStepMs = 20;
// The waits for a slow line to catch up: short enough to keep the line busy, and given up after
// a second without progress (flow control holding the line off).
constexpr std::int64_t kCatchUpStepMs = 10;
constexpr std::int64_t kCatchUpMaxStepMs = 100;
constexpr std::int64_t kCatchUpPatienceMs = 1000;
constexpr std::uint16_t kDataReadyBit = 0x0100;
constexpr std::uint16_t kRoomToTransmitBit = 0x2000;
constexpr std::uint16_t kCarrierBit = 0x0080;

// The line the kit opened itself when no port was installed (the program's real serial line).
std::unique_ptr<platform::SerialPort> ownedPort;

platform::SerialPort* Line() { return KitDevices().port; }

platform::SerialPort& Driver() {
  if (Line() == nullptr) {
    auto tty = std::make_unique<platform::TtyPort>(KitClock());
    if (!Session().ComLineName.empty()) tty->NameLine(Session().ComPort, Session().ComLineName);
    ownedPort = std::move(tty);
    KitDevices().port = ownedPort.get();
  }
  return *Line();
}

// The caller's port has answered its initialisation.
bool LineOpen() { return Session().FossilPresent && Line() != nullptr; }

}  // namespace

void InitFossil(std::uint8_t port) {
  DoorSession& s = Session();
  if (s.LocalMode) {
    s.FossilPresent = true;
    return;
  }
  platform::SerialPort& driver = Driver();
  FossilInit service = FossilInit::kExtended;
  if (driver.Initialise(service, platform::kNoPort) != kFossilSignature) {
    service = FossilInit::kStandard;
    driver.Initialise(service, platform::kNoPort);
  }
  s.FossilPresent = driver.Initialise(service, port) == kFossilSignature;
  // Flow control goes to the caller's own port once it is open (asked for unless OUTBUFF is ON).
  if (s.FossilPresent && !s.OutBuffered) driver.EnableCtsRts();
}

bool FossilInstalled() {
  InitFossil(Session().ComPort);
  return Session().FossilPresent;
}

std::string FossilFailure() { return Line() != nullptr ? Line()->OpenFailure() : std::string(); }

// The driver waits while the line cannot take the bytes (with or without OUTBUFF, which on the
// original only chose who did the waiting) and reports a time-out after 60 s without progress.
void ComSendText(std::string_view text) {
  if (Session().LocalMode || text.empty() || Line() == nullptr) return;
  const std::span bytes{reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
  if (!Line()->Transmit(bytes)) platform::Halt(exit_code::kTransmitTimeout);
}

void ComSendChar(std::uint8_t ch) {
  const char byte = static_cast<char>(ch);
  ComSendText({&byte, 1});
}

std::uint8_t ComReadChar(std::uint8_t) { return Line() != nullptr ? Line()->Receive() : 0; }

std::uint16_t ComStatusWord(std::uint8_t port) {
  const std::uint16_t word = Line() != nullptr ? platform::StatusWord(Line()->Status()) : 0;
  if (port < kPortStatusEntries) Session().PortStatus[port] = word;
  return word;
}

bool ComPortStatus(std::uint8_t port) { return (ComStatusWord(port) & kDataReadyBit) != 0; }

bool ComCharReady() { return ComPortStatus(Session().ComPort); }

// Until the caller's port is open there is no carrier to watch: the FOSSIL check that follows
// the drop-file reading refuses the door when the port cannot be opened.
bool CarrierDetect() {
  if (Session().IgnoreCarrier || !LineOpen()) return true;
  return (ComStatusWord(Session().ComPort) & kCarrierBit) != 0;
}

bool ComOutReady() {
  if (Session().LocalMode) return true;
  return (ComStatusWord(Session().ComPort) & kRoomToTransmitBit) != 0;
}

void SetDtr(bool on) {
  if (Line() != nullptr) Line()->SetDtr(on);
}

void PurgeComBuffers() {
  if (Session().LocalMode || Line() == nullptr) return;
  Line()->PurgeInput();
  Line()->PurgeOutput();
}

void DiscardQueuedOutput() {
  if (!Session().LocalMode && LineOpen()) Line()->PurgeOutput();
}

void WaitForLineToCatchUp(std::size_t maxQueued, std::size_t bytesPerSecond) {
  if (Session().LocalMode || Line() == nullptr || bytesPerSecond == 0) return;
  platform::Clock& clock = KitClock();
  std::size_t queued = Line()->OutputWaiting();
  std::int64_t progressMs = clock.SteadyMs();
  while (queued > maxQueued && clock.SteadyMs() - progressMs < kCatchUpPatienceMs) {
    const auto drainMs = static_cast<std::int64_t>((queued - maxQueued) * 1000 / bytesPerSecond);
    clock.Sleep(static_cast<int>(std::clamp<std::int64_t>(drainMs, kCatchUpStepMs, kCatchUpMaxStepMs)));
    const std::size_t now = Line()->OutputWaiting();
    if (now < queued) progressMs = clock.SteadyMs();
    queued = now;
  }
}

void DrainComOutput() {
  if (Line() == nullptr) return;
  for (int waited = 0; waited < kDrainLimitMs && Line()->OutputWaiting() > 0; waited += kDrainStepMs)
    KitClock().Sleep(kDrainStepMs);
}

void EnableCtsRts() {
  if (LineOpen()) Line()->EnableCtsRts();
}

void HangUp() {
  Session().LocalMode = true;  // first, so nothing more goes to the caller
  DrainComOutput();
  SetDtr(false);
  KitClock().Sleep(kDtrDropMs);
  SetDtr(true);
  platform::Halt(exit_code::kHangUp);
}

}  // namespace doorkit
