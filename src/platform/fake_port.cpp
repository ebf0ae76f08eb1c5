/*
 * Status, Receive and PurgeInput bring the simulated line up to the clock before they use its
 * input queue, so timed bytes and a carrier drop take effect inside those calls, not between them.
 */
#include "platform/fake_port.h"

#include <algorithm>

#include "platform/clock.h"

namespace platform {

// Without a clock the time stays 0: bytes typed for 0 are due at once, later ones never.
std::int64_t FakePort::NowMs() const { return clock_ != nullptr ? clock_->SteadyMs() : 0; }

void FakePort::TakeArrivals() {
  const std::int64_t now = NowMs();
  auto due = [now](const Arrival& a) { return a.atMs <= now; };
  for (const Arrival& a : pendingArrivals_)
    if (due(a)) input_.insert(input_.end(), a.bytes.begin(), a.bytes.end());
  // The same `now` as in the loop, so exactly the arrivals just queued are removed.
  std::erase_if(pendingArrivals_, due);
  if (carrierDropMs_ >= 0 && carrierDropMs_ <= now) {
    carrier_ = false;
    // Back to -1, no drop planned, so a carrier set again later stays up.
    carrierDropMs_ = -1;
  }
}

void FakePort::NoteEvent(std::string event) {
  if (sentNoted_ < sent_.size()) events_.push_back("sent:" + sent_.substr(sentNoted_));
  sentNoted_ = sent_.size();
  events_.push_back(std::move(event));
}

std::uint16_t FakePort::Initialise(FossilInit service, std::uint8_t port) {
  initCalls_.push_back({service, port});
  const bool serves = service == FossilInit::kExtended ? servesExtended_ : servesStandard_;
  return serves ? kFossilSignature : 0;
}

bool FakePort::Transmit(std::span<const std::uint8_t> bytes) {
  ++transmitCalls_;
  if (heldOff_) return false;
  sent_.append(bytes.begin(), bytes.end());
  return true;
}

LineStatus FakePort::Status() {
  TakeArrivals();
  return LineStatus{!input_.empty(), !heldOff_, carrier_};
}

std::uint8_t FakePort::Receive() {
  TakeArrivals();
  // A received byte may also be 0; Status tells the two apart.
  if (input_.empty()) return 0;
  const std::uint8_t byte = input_.front();
  input_.pop_front();
  return byte;
}

void FakePort::TypeAt(std::int64_t steadyMs, std::string_view bytes) {
  pendingArrivals_.push_back({steadyMs, std::string(bytes)});
}

void FakePort::SetDtr(bool on) {
  dtr_ = on;
  NoteEvent(on ? "dtr on" : "dtr off");
}

void FakePort::PurgeInput() {
  // Bytes already due are purged too; later ones still arrive.
  TakeArrivals();
  input_.clear();
  NoteEvent("purge input");
}

void FakePort::PurgeOutput() { NoteEvent("purge output"); }

void FakePort::EnableCtsRts() { NoteEvent("cts/rts"); }

}  // namespace platform
