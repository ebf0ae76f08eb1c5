#pragma once
// The signals that end the program. A handler only records which signal came and wakes any wait;
// the kit's periodic check turns the recorded signal into an end through the single exit path, so
// the exit handler runs as it does for every other end.
#include <optional>

namespace platform {

inline constexpr int kSignalBreakExit = 255;    // SIGINT, the Ctrl-Break of the console; also SIGTERM
inline constexpr int kSignalHangUpExit = 1;     // SIGHUP: the caller's line hung up, as a lost carrier

// Installs the handlers for SIGINT, SIGHUP and SIGTERM (without SA_RESTART, so a blocking call
// returns EINTR), and ignores SIGPIPE, so that writing to a closed output is an I/O error instead
// of a silent death. Safe to call more than once.
void InstallSignalHandlers();

// The end a signal asks for.
struct SignalEnd {
  int exitCode;
  bool terminated;  // SIGTERM: the system (a bulletin-board host) stops the program
};

// The end that the first signal received since the last call asks for, handed out once; nothing
// when no signal came. The kit's periodic check calls this and ends the program with it.
std::optional<SignalEnd> PendingSignalExit();

// A descriptor that becomes readable when a signal arrives, so blocking waits can add it to their
// poll() set and return at once; -1 before InstallSignalHandlers.
int SignalWakeFd();

// Waits ms milliseconds, or less when a signal arrives or is already pending; true when the whole
// time passed.
bool SleepUnlessSignalled(int ms);

}  // namespace platform
