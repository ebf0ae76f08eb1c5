#pragma once
// The signals that end the program, and the terminal's resize. A handler only records which
// signal came and wakes any wait; the kit's periodic check (and the editor's wait) turns the
// recorded signal into an end through the single exit path, so the exit handler runs as it does
// for every other end, and the next drawing of the screen takes a new size.
#include <optional>

namespace platform {

inline constexpr int kSignalBreakExit = 255;    // SIGINT, the Ctrl-Break of the console; also SIGTERM
inline constexpr int kSignalHangUpExit = 1;     // SIGHUP: the caller's line hung up, as a lost carrier

// Installs the handlers for SIGINT, SIGHUP and SIGTERM (without SA_RESTART, so a blocking call
// returns EINTR) and for SIGWINCH, and ignores SIGPIPE, so that writing to a closed output is an
// I/O error instead of a silent death. Installed before the screen library starts, they keep it
// from installing its own (which would end the program with the terminal left raw). Safe to call
// more than once.
void InstallSignalHandlers();

// The end a signal asks for.
struct SignalEnd {
  int exitCode;
  bool terminated;  // SIGTERM: the system (a bulletin-board host) stops the program
};

// The end that the first signal received since the last call asks for, handed out once; nothing
// when no signal came. The kit's periodic check calls this and ends the program with it.
std::optional<SignalEnd> PendingSignalExit();

// True once after the terminal has been resized (SIGWINCH); the drawing after the wait that woke
// takes the new size.
bool TakeTerminalResize();

// A signal that ends the program has come and not been handed out yet (and no hold is on).
bool EndingSignalPending();

// While the exit routine runs: an ending signal no longer cuts waits short, so the routine's own
// waits (the hang-up's guard times, the closing banner) run whole; the signal stays for
// PendingSignalExit, which the routine asks for once it has done its work. Not nested.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;
};
// After a wait woke on SignalWakeFd: empties it unless an ending signal is pending (which its
// check hands out), so that a resize does not keep waking the next waits.
void SettleWake();

// A descriptor that becomes readable when a signal arrives, so blocking waits can add it to their
// poll() set and return at once; -1 before InstallSignalHandlers.
int SignalWakeFd();

// Waits ms milliseconds, or less when a signal arrives or is already pending; true when the whole
// time passed.
bool SleepUnlessSignalled(int ms);

}  // namespace platform
