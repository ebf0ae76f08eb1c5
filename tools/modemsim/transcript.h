#pragma once
// The log of a run: every chunk of bytes each side's terminal sent to its modem and got from it,
// and the line's events, each stamped with the seconds since the start.
#include <fstream>
#include <string>
#include <string_view>

#include "modemsim/modem_types.h"

namespace modemsim {

class Transcript {
 public:
  // An empty path keeps nothing. Throws std::system_error when the file cannot be created.
  Transcript(const std::string& path, TimePoint start);

  // `verb` is "sent" (terminal to modem) or "got" (modem to terminal).
  void Traffic(TimePoint at, Side side, std::string_view verb, std::string_view bytes);
  void Note(TimePoint at, std::string_view text);

 private:
  void Line(TimePoint at, std::string_view who, std::string_view text);

  std::ofstream file_;
  TimePoint start_;
};

}  // namespace modemsim
