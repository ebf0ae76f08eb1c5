/*
 * Checks a number in two passes, a digit somewhere and then no character outside digits and
 * separators, so an empty or separators-only number fails.
 */
#include "door/dialable_number.h"

#include <algorithm>

namespace door {
namespace {

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

bool IsNumberSeparator(char ch) {
  constexpr std::string_view kSeparators = " -().+/";
  return kSeparators.find(ch) != std::string_view::npos;
}

}  // namespace

bool IsDialableNumber(std::string_view number) {
  return std::ranges::any_of(number, IsDigit) &&
         std::ranges::all_of(number, [](char ch) { return IsDigit(ch) || IsNumberSeparator(ch); });
}

}  // namespace door
