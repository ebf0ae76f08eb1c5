#include "modemsim/modem_pair.h"

#include <algorithm>

namespace modemsim {
namespace {

std::optional<TimePoint> Earliest(std::optional<TimePoint> a, std::optional<TimePoint> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

}  // namespace

ModemPair::ModemPair(const PairSettings& settings, LineEvents& events, TimePoint now)
    : line_(settings.timing, settings.dialPlan, settings.dialWords, events),
      bbs_(Side::kBbs, settings.bbs, line_, events, now, true),
      caller_(Side::kCaller, settings.caller, line_, events, now, true) {
  line_.Attach(bbs_, caller_);
}

void ModemPair::Tick(TimePoint now) {
  // One event may schedule another that is already due (a tick that came late), so go on until
  // nothing due is left.
  for (std::optional<TimePoint> due = NextDeadline(); due && *due <= now; due = NextDeadline()) {
    line_.Tick(now);
    bbs_.Tick(now);
    caller_.Tick(now);
  }
}

std::optional<TimePoint> ModemPair::NextDeadline() const {
  return Earliest(line_.NextDeadline(), Earliest(bbs_.NextDeadline(), caller_.NextDeadline()));
}

}  // namespace modemsim
