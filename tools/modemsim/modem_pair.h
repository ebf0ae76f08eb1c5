#pragma once
// The two modems and the telephone line between them, driven by the bytes of their terminals and
// by time. Nothing here touches a device: time comes in as an argument, so every behaviour can be
// played out with made-up moments.
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "modemsim/hayes_modem.h"
#include "modemsim/phone_line.h"

namespace modemsim {

struct PairSettings {
  ModemOptions bbs;     // the door's modem
  ModemOptions caller;  // the caller's modem
  LineTiming timing;
  std::deque<DialOutcome> dialPlan;
  std::deque<std::string> dialWords;  // the words of the plan's kWord outcomes, in order
};

class ModemPair {
 public:
  // Starts with the call that started the door: both modems connected and in data mode.
  ModemPair(const PairSettings& settings, LineEvents& events, TimePoint now);
  ModemPair(const ModemPair&) = delete;
  ModemPair& operator=(const ModemPair&) = delete;

  void FromTerminal(Side side, std::string_view bytes, TimePoint now) { Modem(side).FromTerminal(bytes, now); }
  void DropDtr(Side side) { Modem(side).DropDtr(); }
  // Fires every timed event that is due by `now`.
  void Tick(TimePoint now);
  std::optional<TimePoint> NextDeadline() const;
  std::string TakeOutput(Side side) { return Modem(side).TakeOutput(); }
  bool InDataMode(Side side) const { return side == Side::kBbs ? bbs_.InDataMode() : caller_.InDataMode(); }

 private:
  HayesModem& Modem(Side side) { return side == Side::kBbs ? bbs_ : caller_; }

  PhoneLine line_;
  HayesModem bbs_;
  HayesModem caller_;
};

}  // namespace modemsim
