#pragma once
// The texts of the error log: run-time error numbers and exit codes in words.
#include <string>
#include <string_view>

#include "platform/run_error.h"

namespace door {

// "DOS ERROR : ", "I/O ERROR : ", "CRITICAL ERROR : ", "FATAL ERROR : " or "UNKNOWN ERROR : " by
// the code's range, then the text of the code, or the code in decimal when it has none.
std::string ErrorText(int code);
// The reason an exit code stands for ("Carrier Lost" for 1 ...), or the code in decimal.
std::string ExitReasonText(int code);
// What the program knows of why it ended: the failed step, and where a run-time error made it
// fail, "Error " + number + " " + step + ": " + ErrorText + " (SSSS:OOOO)".
std::string CauseText(const platform::EndCause& cause);

// The local-screen refusal without a serial driver: bell, the square and the fixed text, then on a
// line of its own the device and the system's reason (when one is known).
std::string FossilRequiredMessage(std::string_view reason);
// The same for the activity log.
std::string FossilRequiredLogText(std::string_view reason);

}  // namespace door
