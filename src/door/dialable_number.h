#pragma once
// Which phone numbers from the caller the door will put into a dial command. The modem strings
// turn "|" into a carriage return, so a number holding one would end the dial command and send
// the rest to the modem as a command of the caller's choosing; letters and other signs would be
// read as dial modifiers. A number that fails is refused whole, never cleaned up: removing
// characters would dial a different number.
#include <string_view>

namespace door {

// True when the number holds at least one digit and nothing but digits, blanks and the
// separators "-", "(", ")", ".", "+" and "/" (the European "0711/123456"). The number dialogue
// and the dial-time guard both use this one rule.
bool IsDialableNumber(std::string_view number);

}  // namespace door
