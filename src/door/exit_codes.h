#pragma once
// The door's exit codes: the error level that tells the bulletin board how the call ended. The
// codes that the kit and the platform raise keep their own names; the door's table lists them
// beside its own.
#include "doorkit/exit_codes.h"
#include "platform/run_error.h"
#include "platform/signals.h"

namespace door::exit_code {

inline constexpr int kNormal = platform::kNormalExit;
using doorkit::exit_code::kCarrierLost;
using doorkit::exit_code::kTimeLimit;
using doorkit::exit_code::kInactivity;
using doorkit::exit_code::kDorinfoMissing;
using doorkit::exit_code::kExitInfoMissing;
using doorkit::exit_code::kDirectoryError;
using doorkit::exit_code::kTransmitTimeout;
using doorkit::exit_code::kRaxitSemaphore;
inline constexpr int kFileLockTimeout = 9;  // has a text in the logs; nothing here raises it
using doorkit::exit_code::kHangUp;
inline constexpr int kProgramDirNotWritable = 11;
inline constexpr int kSysopAttention = 15;
inline constexpr int kModemProblem = 17;
inline constexpr int kFailedPassword = 18;
inline constexpr int kCtrlBreak = platform::kSignalBreakExit;

}  // namespace door::exit_code
