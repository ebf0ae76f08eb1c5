#pragma once
// The sysop's switches for the caller's serial line, beyond what the bulletin board set on it:
// read from ZQ_ environment variables, applied when the line is opened and undone when it is
// closed. Every default leaves the line as the door has always treated it.
#include <termios.h>

#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct LineSettings {
  // ZQ_IGNORE_DCD=ON: carrier detect is not wired (a three-wire adapter, a modem-to-network
  // bridge), so the carrier counts as always present, and DTR, which may not be wired either,
  // is lowered the way software hangs up a modem: the escape sequence and ATH0.
  bool ignoreCarrier = false;
  // ZQ_DTE_SPEED=bits per second: the speed set on the port at open; none leaves the board's.
  std::optional<speed_t> speed;
  // ZQ_RESTORE_HUPCL=ON: HUPCL is put back as found at close instead of being left cleared.
  bool restoreHupcl = false;
  // ZQ_LOCK_DIR: the directory of the UUCP lock files.
  std::string lockDir = "/var/lock";
};

LineSettings LineSettingsFromEnvironment();

// The termios speed for a number of bits per second such as "115200"; none for a number that
// is no standard speed.
std::optional<speed_t> SpeedFromText(std::string_view text);
// The bits per second of a termios speed; 0 for one that is not in that list (B0, B50 ...).
unsigned long BitsPerSecond(speed_t speed);

// The settings the line runs with, made from those it had: raw (no echo, no line editing, no
// character translation, no software flow control), the data format kept and the speed kept
// unless one is set. CLOCAL keeps the kernel from blocking or signalling on carrier changes (the
// kit watches the carrier itself); HUPCL cleared keeps DTR up when the line is closed.
termios OpenSettings(termios found, const LineSettings& settings);
// Whether the settings read back from the line hold what OpenSettings asked: tcsetattr succeeds
// when any one change is taken, so the read-back is what tells. Compared are the raw-mode flags,
// CLOCAL, CREAD, HUPCL, VMIN and VTIME, and the speed when one is set; what a driver settles for
// itself (the data format a pseudo-terminal forces, the speed left as found) is not.
bool OpenSettingsTaken(const termios& asked, const termios& readBack, const LineSettings& settings);
// The settings the line is left with: those it had, with HUPCL cleared unless it is to be restored,
// so the door's exit never drops a caller it returns to the bulletin board.
termios CloseSettings(termios found, const LineSettings& settings);

}  // namespace platform
