#pragma once
// The exit codes with which the kit ends the program on its own: what the door's bulletin board
// reads as the error level when the caller, the line or a drop file ends the call.
#include "platform/signals.h"

namespace doorkit::exit_code {

// A hang-up of the caller's line (SIGHUP) ends the program as a lost carrier does.
inline constexpr int kCarrierLost = platform::kSignalHangUpExit;
inline constexpr int kTimeLimit = 2;
inline constexpr int kInactivity = 3;
inline constexpr int kDorinfoMissing = 4;  // also DOOR.SYS or DOOR32.SYS, when the session comes from one
inline constexpr int kExitInfoMissing = 5;
inline constexpr int kDirectoryError = 6;
inline constexpr int kTransmitTimeout = 7;
inline constexpr int kRaxitSemaphore = 8;
inline constexpr int kHangUp = 10;

}  // namespace doorkit::exit_code
