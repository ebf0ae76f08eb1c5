#pragma once
// The texts of the error log: run-time error numbers and exit codes in words.
#include <string>

namespace door {

// "DOS ERROR : ", "I/O ERROR : ", "CRITICAL ERROR : ", "FATAL ERROR : " or "UNKNOWN ERROR : " by
// the code's range, then the text of the code, or the code in decimal when it has none.
std::string ErrorText(int code);
// The reason an exit code stands for ("Carrier Lost" for 1 ...), or the code in decimal.
std::string ExitReasonText(int code);

}  // namespace door
