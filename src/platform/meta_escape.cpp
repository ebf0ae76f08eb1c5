#include "platform/meta_escape.h"

namespace platform {
namespace {

// DECRPM states: 0 not recognised, 1 set, 2 reset, 3 permanently set, 4 permanently reset.
constexpr int kReset = 2;
constexpr int kPermanentlyReset = 4;
bool IsSet(int state) { return state == 1 || state == 3; }

constexpr std::string_view kQuery = "\x1b[?1036$p";
constexpr std::string_view kSetAndQuery = "\x1b[?1036h\x1b[?1036$p";

}  // namespace

std::string_view MetaSendsEscape::Start(std::int64_t nowMs) {
  queriesDue_ = 1;
  lastQueryMs_ = nowMs;
  return kQuery;
}

std::string_view MetaSendsEscape::Answer(int mode, int state, std::int64_t nowMs) {
  if (mode != kMode || queriesDue_ == 0) return "";
  --queriesDue_;
  if (setSent_) {  // the answer to the query after the set
    eighthBitAlt_ = !IsSet(state);
    return "";
  }
  // A terminal that does not know the mode (0) sends Alt its own way, as one that does not answer.
  eighthBitAlt_ = state == kReset || state == kPermanentlyReset;
  if (state != kReset) return "";
  setSent_ = true;
  ++queriesDue_;
  lastQueryMs_ = nowMs;
  return kSetAndQuery;
}

std::int64_t MetaSendsEscape::AnswerDueUntilMs() const {
  return queriesDue_ > 0 ? lastQueryMs_ + kAnswerWaitMs : -1;
}

}  // namespace platform
