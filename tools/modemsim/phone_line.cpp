/*
 * Runs the call as a state machine with a single pending deadline. Requests from the modems change
 * the state and set the deadline; Tick fires what has fallen due and calls back into the modems.
 * Attach has to come before any of this, since the callbacks go through the pointers it stores. A
 * dial moves through dialling, ringing and answering to connected, or falls back to idle with a
 * result for the dialling side.
 */
#include "modemsim/phone_line.h"

#include "modemsim/hayes_modem.h"

namespace modemsim {

std::string_view DialOutcomeName(DialOutcome outcome) {
  switch (outcome) {
    case DialOutcome::kRing: return "ring";
    case DialOutcome::kBusy: return "busy";
    case DialOutcome::kNoDialTone: return "no dial tone";
    case DialOutcome::kVoice: return "voice";
    case DialOutcome::kNoAnswer: return "no answer";
    case DialOutcome::kWord: return "a result word";
  }
  return "ring";
}

PhoneLine::PhoneLine(const LineTiming& timing, std::deque<DialOutcome> dialPlan, std::deque<std::string> dialWords,
                     LineEvents& events)
    : timing_(timing), dialPlan_(std::move(dialPlan)), dialWords_(std::move(dialWords)), events_(events) {}

void PhoneLine::Attach(HayesModem& bbs, HayesModem& caller) {
  modems_ = {&bbs, &caller};
}

// An engaged line refuses before the plan is touched, so a refused dial uses up no planned
// outcome.
bool PhoneLine::Dial(Side from, std::string_view dialString, TimePoint now) {
  if (state_ != State::kIdle) {
    events_.Note(std::string(SideName(from)) + " dials " + std::string(dialString) + ": line engaged");
    return false;
  }
  outcome_ = DialOutcome::kRing;
  if (!dialPlan_.empty()) {
    outcome_ = dialPlan_.front();
    dialPlan_.pop_front();
  }
  // Only a plain ring turns into busy when the called modem is off hook; other planned outcomes
  // stay as they are.
  if (outcome_ == DialOutcome::kRing && offHook_[static_cast<int>(OtherSide(from))]) outcome_ = DialOutcome::kBusy;
  events_.Note(std::string(SideName(from)) + " dials " + std::string(dialString) + ": " +
               std::string(DialOutcomeName(outcome_)));
  state_ = State::kDialling;
  dialler_ = from;
  ringsDone_ = 0;
  next_ = now + timing_.dialDelay;
  return true;
}

bool PhoneLine::Answer(Side from, TimePoint now) {
  // A no-answer dial is in the ringing state too, but the other modem hears none of it, so the
  // outcome has to be checked as well.
  if (state_ != State::kRinging || from == dialler_ || outcome_ != DialOutcome::kRing) return false;
  events_.Note(std::string(SideName(from)) + " answers");
  state_ = State::kAnswering;
  next_ = now + timing_.connectDelay;
  return true;
}

void PhoneLine::HangUp(Side from) {
  const Side other = OtherSide(from);
  switch (state_) {
    case State::kIdle:
      return;
    case State::kDialling:
    case State::kRinging:
      // Only the dialling side takes part before an answer; the rings simply stop.
      if (from != dialler_) return;
      events_.Note(std::string(SideName(from)) + " abandons the dial");
      break;
    case State::kAnswering:
      events_.Note(std::string(SideName(from)) + " hangs up before the connection");
      Modem(other).Report(ResultCode::kNoCarrier);
      break;
    case State::kConnected:
      events_.Note(std::string(SideName(from)) + " hangs up");
      Modem(other).CarrierLost();
      state_ = State::kIdle;
      next_.reset();
      events_.CallEnded(from);
      return;
  }
  state_ = State::kIdle;
  next_.reset();
}

void PhoneLine::Transmit(Side from, std::string_view data) {
  // Outside a connection the data is simply dropped.
  if (state_ == State::kConnected) Modem(OtherSide(from)).Receive(data);
}

void PhoneLine::SetOffHook(Side side, bool offHook) { offHook_[static_cast<int>(side)] = offHook; }

void PhoneLine::Tick(TimePoint now) {
  // Events fire at their own time even when the tick comes late, so a slow tick still sees
  // every ring it missed, in order.
  while (next_ && *next_ <= now) Fire(*next_);
}

std::optional<TimePoint> PhoneLine::NextDeadline() const { return next_; }

// Each deadline leads to a new one or clears it, which ends the loop in Tick. With the default
// timing a dial at 0 s rings first at 1 s, and an answer to that ring connects at 2.5 s.
void PhoneLine::Fire(TimePoint at) {
  switch (state_) {
    case State::kDialling:
      switch (outcome_) {
        case DialOutcome::kBusy: return Finish(ResultCode::kBusy);
        case DialOutcome::kNoDialTone: return Finish(ResultCode::kNoDialTone);
        case DialOutcome::kVoice: return Finish(ResultCode::kVoice);
        case DialOutcome::kWord: return FinishWithWord();
        case DialOutcome::kRing:
        case DialOutcome::kNoAnswer:
          state_ = State::kRinging;
          return Ring(at);
      }
      return;
    case State::kRinging:
      return Ring(at);
    case State::kAnswering:
      events_.Note("call connected");
      state_ = State::kConnected;
      next_.reset();
      Modem(dialler_).Connected(at);
      Modem(OtherSide(dialler_)).Connected(at);
      return;
    case State::kIdle:
    case State::kConnected:
      next_.reset();
      return;
  }
}

void PhoneLine::Ring(TimePoint at) {
  // This is tested one interval after the last ring. With the defaults the first ring comes at 1
  // s, the tenth at 19 s, and the dial gives up at 21 s.
  if (ringsDone_ == timing_.rings) {
    events_.Note("no answer after " + std::to_string(ringsDone_) + " rings");
    return Finish(ResultCode::kNoCarrier);
  }
  ++ringsDone_;
  // The next ring is due before the called modem hears this one, since it may answer at once.
  next_ = at + timing_.ringInterval;
  if (timing_.reportRinging) Modem(dialler_).Report(ResultCode::kRinging);
  if (outcome_ == DialOutcome::kRing) Modem(OtherSide(dialler_)).Ring(ringsDone_, at);
}

void PhoneLine::Finish(ResultCode result) {
  // The line is idle before the result goes out, so a modem that dials again at once finds it
  // free.
  state_ = State::kIdle;
  next_.reset();
  Modem(dialler_).Report(result);
}

void PhoneLine::FinishWithWord() {
  state_ = State::kIdle;
  next_.reset();
  // Used when no word is left for this outcome.
  std::string word = "NO CARRIER";
  if (!dialWords_.empty()) {
    word = std::move(dialWords_.front());
    dialWords_.pop_front();
  }
  Modem(dialler_).ReportWord(word);
}

}  // namespace modemsim
