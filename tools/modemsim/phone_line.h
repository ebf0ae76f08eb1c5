#pragma once
// The virtual telephone line between the two modems: who dials whom, the rings, the answer and
// the connection, and what a dial runs into (busy, no dial tone, a voice, nobody answering).
#include <array>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "modemsim/modem_types.h"

namespace modemsim {

class HayesModem;

// What the next dial runs into.
enum class DialOutcome {
  kRing,        // the other modem rings and may answer
  kBusy,        // BUSY
  kNoDialTone,  // NO DIAL TONE
  kVoice,       // a person answers: VOICE
  kNoAnswer,    // rings that nobody hears, then NO CARRIER
  kWord,        // a result word of the test's choosing, such as NO ANSWER, DELAYED or BLACKLISTED
};

std::string_view DialOutcomeName(DialOutcome outcome);

struct LineTiming {
  Millis dialDelay{1000};     // from the dial command to the first ring or the dial's result
  Millis ringInterval{2000};  // between rings
  Millis connectDelay{1500};  // from the answer to CONNECT on both sides
  int rings = 10;             // rings before an unanswered dial gives up with NO CARRIER
  bool reportRinging = false;  // the dialling modem reports RINGING at each ring
};

class PhoneLine {
 public:
  // The line starts with the call that started the door: the caller connected to the bulletin board.
  // `dialPlan` lists what successive dials run into; once it is used up, dials ring. `dialWords`
  // are the words of its kWord outcomes, in order.
  PhoneLine(const LineTiming& timing, std::deque<DialOutcome> dialPlan, std::deque<std::string> dialWords,
            LineEvents& events);
  PhoneLine(const PhoneLine&) = delete;
  PhoneLine& operator=(const PhoneLine&) = delete;

  void Attach(HayesModem& bbs, HayesModem& caller);

  // Requests of the modems. Dial and Answer return false when they cannot start (the line is
  // engaged, there is no call to answer); the modem then reports the failure itself.
  bool Dial(Side from, std::string_view dialString, TimePoint now);
  bool Answer(Side from, TimePoint now);
  // Ends or abandons whatever call `from` takes part in; the other modem loses carrier if it had one.
  void HangUp(Side from);
  void Transmit(Side from, std::string_view data);
  void SetOffHook(Side side, bool offHook);
  bool Connected() const { return state_ == State::kConnected; }

  void Tick(TimePoint now);
  std::optional<TimePoint> NextDeadline() const;

 private:
  enum class State { kIdle, kDialling, kRinging, kAnswering, kConnected };

  HayesModem& Modem(Side side) const { return *modems_[static_cast<int>(side)]; }
  void Fire(TimePoint now);
  void Ring(TimePoint now);
  void Finish(ResultCode result);
  void FinishWithWord();

  LineTiming timing_;
  std::deque<DialOutcome> dialPlan_;
  std::deque<std::string> dialWords_;
  LineEvents& events_;
  std::array<HayesModem*, 2> modems_{};
  std::array<bool, 2> offHook_{};
  State state_ = State::kConnected;
  Side dialler_ = Side::kCaller;
  DialOutcome outcome_ = DialOutcome::kRing;
  int ringsDone_ = 0;
  std::optional<TimePoint> next_;
};

}  // namespace modemsim
