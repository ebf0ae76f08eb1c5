/*
 * Replays a byte stream as a terminal would, keeping the current colour and storing it with each
 * character shown. The text and the colours grow together, so one index serves both, and Mismatch
 * relies on that to check the colour of every text it finds.
 */
#include "support/caller_colours.h"

#include <sstream>

namespace testsupport {
namespace {

// ANSI and PC number the colours differently: ANSI red is 1, PC red is 4.
constexpr int kPcFromAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

CallerColours::CallerColours(std::string_view bytes) {
  int ansiFg = 7;
  int ansiBg = 0;
  bool bright = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\x1b' || i + 1 >= bytes.size() || bytes[i + 1] != '[') {
      text_ += bytes[i];
      // Bright adds 8 to the foreground only, so bright ANSI red becomes 4 + 8 = 12.
      colours_.push_back({kPcFromAnsi[ansiBg], kPcFromAnsi[ansiFg] + (bright ? 8 : 0)});
      continue;
    }
    std::size_t end = i + 2;
    while (end < bytes.size() && !(bytes[end] >= '@' && bytes[end] <= '~')) ++end;
    // A sequence cut off by the end of the stream shows nothing.
    if (end >= bytes.size()) break;
    if (bytes[end] == 'm') {
      std::istringstream params(std::string(bytes.substr(i + 2, end - i - 2)));
      for (std::string param; std::getline(params, param, ';');) {
        const int n = param.empty() ? 0 : std::stoi(param);
        if (n == 0) ansiFg = 7, ansiBg = 0, bright = false;
        if (n == 1) bright = true;
        if (n >= 30 && n <= 37) ansiFg = n - 30;
        if (n >= 40 && n <= 47) ansiBg = n - 40;
      }
    }
    i = end;
  }
}

std::string CallerColours::Mismatch(const std::vector<ColouredText>& expected) const {
  std::size_t from = 0;
  for (const ColouredText& want : expected) {
    const std::size_t at = text_.find(want.text, from);
    std::ostringstream why;
    if (at == std::string::npos) {
      why << "\"" << want.text << "\" not found after offset " << from;
      return why.str();
    }
    for (std::size_t k = 0; k < want.text.size(); ++k) {
      const PcColour got = colours_[at + k];
      if (got == want.colour) continue;
      why << "\"" << want.text << "\" shows character " << k << " in " << got.fg << " on " << got.bg << ", not "
          << want.colour.fg << " on " << want.colour.bg;
      return why.str();
    }
    // The search goes on behind the match, so a repeated text needs a second occurrence.
    from = at + want.text.size();
  }
  return {};
}

}  // namespace testsupport
