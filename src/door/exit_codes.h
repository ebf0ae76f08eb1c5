#pragma once
// The door's exit codes: the error level that tells the bulletin board how the call ended.

namespace door::exit_code {

inline constexpr int kNormal = 0;
inline constexpr int kCarrierLost = 1;
inline constexpr int kTimeLimit = 2;
inline constexpr int kInactivity = 3;
inline constexpr int kDorinfoMissing = 4;
inline constexpr int kExitInfoMissing = 5;
inline constexpr int kDirectoryError = 6;
inline constexpr int kTransmitTimeout = 7;
inline constexpr int kRaxitSemaphore = 8;
inline constexpr int kFileLockTimeout = 9;
inline constexpr int kHangUp = 10;
inline constexpr int kProgramDirNotWritable = 11;
inline constexpr int kSysopAttention = 15;
inline constexpr int kModemProblem = 17;
inline constexpr int kFailedPassword = 18;
inline constexpr int kCtrlBreak = 255;

}  // namespace door::exit_code
