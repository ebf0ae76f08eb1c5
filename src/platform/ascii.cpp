/*
 * Both functions return a new string; Cut accepts a max beyond the end of the text.
 */
#include "platform/ascii.h"

#include <algorithm>

namespace platform {

std::string UpperStr(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpCase(c);
  return out;
}

std::string Cut(std::string_view s, std::size_t max) { return std::string(s.substr(0, std::min(s.size(), max))); }

}  // namespace platform
