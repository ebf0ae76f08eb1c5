#pragma once
// Words shared by both modems of the pair and the telephone line between them.
#include <chrono>
#include <string>
#include <string_view>

namespace modemsim {

using SteadyClock = std::chrono::steady_clock;
using TimePoint = SteadyClock::time_point;
using Millis = std::chrono::milliseconds;

// The two ends of the virtual telephone line: the bulletin board's modem (the door's COM port)
// and the caller's modem.
enum class Side { kBbs, kCaller };

constexpr Side OtherSide(Side side) { return side == Side::kBbs ? Side::kCaller : Side::kBbs; }
std::string_view SideName(Side side);

// The result words a Hayes modem reports to its terminal.
enum class ResultCode { kOk, kConnect, kRing, kRinging, kNoCarrier, kError, kNoDialTone, kBusy, kVoice };

std::string_view ResultWord(ResultCode code);
// The result as a verbose Hayes modem sends it: CR LF, the word, CR LF.
std::string ResultLine(ResultCode code);

// What the modems and the line tell the outside world about the call.
class LineEvents {
 public:
  virtual ~LineEvents() = default;
  // A line for the transcript, such as "bbs dials T5551234".
  virtual void Note(std::string_view text) = 0;
  // An established call was ended by `side` (hang-up command, or the port closed with DTR dropped).
  virtual void CallEnded(Side side) = 0;
};

}  // namespace modemsim
