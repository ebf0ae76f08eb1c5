/*
 * Turns sides and result codes into the words that terminals and the transcript get to see.
 */
#include "modemsim/modem_types.h"

namespace modemsim {

std::string_view SideName(Side side) { return side == Side::kBbs ? "bbs" : "caller"; }

std::string_view ResultWord(ResultCode code) {
  switch (code) {
    case ResultCode::kOk: return "OK";
    case ResultCode::kConnect: return "CONNECT 2400";
    case ResultCode::kRing: return "RING";
    case ResultCode::kRinging: return "RINGING";
    case ResultCode::kNoCarrier: return "NO CARRIER";
    case ResultCode::kError: return "ERROR";
    case ResultCode::kNoDialTone: return "NO DIAL TONE";
    case ResultCode::kBusy: return "BUSY";
    case ResultCode::kVoice: return "VOICE";
  }
  // Reached only by a value that is none of the enumerators: each of them returns from the switch,
  // which has no default.
  return "ERROR";
}

std::string ResultLine(ResultCode code) { return "\r\n" + std::string(ResultWord(code)) + "\r\n"; }

}  // namespace modemsim
