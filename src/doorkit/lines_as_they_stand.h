#pragma once
// Finding the lines of a text file that a display sends exactly as they stand, so that a long
// file of them goes out in pieces of many lines rather than line by line.
#include <cstddef>
#include <string_view>

namespace doorkit {

// The length of the longest start of `text` made of colour lines that a display sends as they
// stand: each ends in CR LF, holds at most maxLength characters and no control byte but the ESC
// of a colour sequence (ESC [, digits and ';', m). The lines are taken up to the first whose end
// reaches `enough` bytes.
std::size_t LinesAsTheyStand(std::string_view text, std::size_t maxLength, std::size_t enough);

}  // namespace doorkit
