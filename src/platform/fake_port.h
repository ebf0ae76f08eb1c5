#pragma once
// A serial line for tests: records what the kit sends and the DTR, purge and flow-control calls,
// and plays the caller's side (bytes typed, the carrier, a line held off by flow control).
// Bytes and carrier changes can be timed on a clock, so they happen in the middle of a wait.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/serial_port.h"

namespace platform {

class Clock;

class FakePort final : public SerialPort {
 public:
  FakePort() = default;
  // Timed events are measured on this clock's steady milliseconds.
  explicit FakePort(const Clock& clock) : clock_(&clock) {}

  std::uint16_t Initialise(FossilInit service, std::uint8_t port) override;
  bool Transmit(std::span<const std::uint8_t> bytes) override;
  LineStatus Status() override;
  std::uint8_t Receive() override;
  void SetDtr(bool on) override;
  void PurgeInput() override;
  void PurgeOutput() override;
  void EnableCtsRts() override;

  // The caller's side.
  void Type(std::string_view bytes) { TypeAt(0, bytes); }
  void TypeAt(std::int64_t steadyMs, std::string_view bytes);
  void SetCarrier(bool present) { carrier_ = present; }
  void DropCarrierAt(std::int64_t steadyMs) { carrierDropMs_ = steadyMs; }
  // Flow control held off for good: every transmit times out.
  void HoldOff(bool held) { heldOff_ = held; }
  // Which initialisation services answer with the signature.
  void ServeServices(bool extended, bool standard) {
    servesExtended_ = extended;
    servesStandard_ = standard;
  }

  // What the kit did.
  struct InitCall {
    FossilInit service;
    std::uint8_t port;
    bool operator==(const InitCall&) const = default;
  };
  const std::string& Sent() const { return sent_; }
  void ClearSent() { sent_.clear(); }
  int TransmitCalls() const { return transmitCalls_; }
  const std::vector<InitCall>& InitCalls() const { return initCalls_; }
  // "dtr off", "dtr on", "purge input", "purge output", "cts/rts", each with the bytes sent
  // before it as "sent:<bytes>", in order.
  const std::vector<std::string>& Events() const { return events_; }
  bool Dtr() const { return dtr_; }

 private:
  struct Arrival {
    std::int64_t atMs;
    std::string bytes;
  };
  std::int64_t NowMs() const;
  void TakeArrivals();
  void NoteEvent(std::string event);

  const Clock* clock_ = nullptr;
  std::vector<Arrival> pendingArrivals_;
  std::deque<std::uint8_t> input_;
  bool carrier_ = true;
  std::int64_t carrierDropMs_ = -1;
  bool heldOff_ = false;
  bool servesExtended_ = true;
  bool servesStandard_ = true;
  bool dtr_ = true;
  std::string sent_;
  std::size_t sentNoted_ = 0;
  int transmitCalls_ = 0;
  std::vector<InitCall> initCalls_;
  std::vector<std::string> events_;
};

}  // namespace platform
