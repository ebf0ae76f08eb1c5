/*
 * Supplies the help and version texts as string literals. Both functions return views into storage
 * that lives as long as the program, so a caller may keep a view without copying it, and the calls
 * share no state and need no order. Neither function prints: writing the text and choosing the
 * exit code is left to the caller. The help is plain prose that no code here checks, so a changed
 * switch, variable, file name or exit code has to be carried into it by hand.
 */
#include "door/usage.h"

namespace door {

// One line per switch, setting, file and exit code, in the order of the man page.
std::string_view TelverUsage() {
  // The raw string prints its line breaks and leading spaces exactly as they stand, so the text
  // cannot be indented with the code; the seven spaces before the second and third usage lines
  // match the width of "Usage: ". It starts right after the opening parenthesis to avoid a blank
  // first line, and has no line break at its end. A closing parenthesis followed directly by a
  // double quote would end the literal early. Exit codes 0 to 2 appear twice with different
  // meanings: for --check 1 is something off, for a door run it is a lost carrier.
  return R"(Usage: telver [/N<node>] [/DEBUG] [/L] [/NOAC] [/DOORSYS | /DOOR32]
       telver --check | --check-modem [/N<node>] [/DOORSYS | /DOOR32]
       telver --help | -h | --version

TELVER verifies a new caller of a bulletin board by calling the caller's modem back. The board
starts it in the node directory that holds the drop files (EXITINFO.BBS, DORINFO1.DEF). Its own
files are in its program directory: the directory of the symlink it was started through, or the
directory named by ZQ_DOORDIR.

Switches (any case; other arguments are ignored):
  /N<node>      node number, one or two digits (/N5 is node 05); names the node's logs
  /DEBUG        write the debug log; in local mode run on the local screen instead of exiting
  /L            accepted, no effect
  /NOAC         strip the board's own area code from long-distance numbers
  /DOORSYS      read the caller from DOOR.SYS and write the upgrade back into it
  /DOOR32       read the caller from DOOR32.SYS; a serial line is the descriptor it names
  --check       from the node directory, with the board's environment: tell what the door would
                do, one line per item (ok, warning, error), changing nothing; exit code 0 all
                in order, 1 something off or skipped, 2 the door would not run
  --check-modem the same, and an AT command to the modem on a line the check may open (one no
                live lock names and no other process holds); its settings are put back as found
  --help, -h    show this text;  --version  show the version

Environment:
  ZQ_DOORDIR    the door directory, for hosts that cannot start the door through a symlink
  ZQ_DEBUG      ON writes the debug log DEBUG<node>.ZQD
  OUTBUFF       ON turns off CTS/RTS flow control on the caller's port
  RASEM         RemoteAccess semaphore directory (a missing one ends with code 6)
  RA, QUICK     system directory of RemoteAccess or QuickBBS; without it no board type: no
                USERS.BBS check, no notices, no multi-node functions
  COMSPEC       the shell of Alt-J (else SHELL, else /bin/sh)
  ZQ_COM1..4    the lines of COM1..COM4: a device (default /dev/ttyS0../dev/ttyS3), - for
                standard input, fd:N for inherited descriptor N
  ZQ_CONSOLE    the terminal of the local screen and keys, or none
  ZQ_CONSOLE_TERM  the terminal type of the ZQ_CONSOLE terminal (default: TERM)
  ZQ_IGNORE_DCD ON: carrier detect and DTR are not wired; hang up with +++ and ATH0
  ZQ_DTE_SPEED  the speed to set on the port (e.g. 115200; default: the board's)
  ZQ_RESTORE_HUPCL  ON puts HUPCL back at exit (drops the caller unless the board holds it)
  ZQ_LOCK_DIR   the directory of UUCP lock files (default /var/lock)
  ZQ_DRIVE_X    the directory that drive letter X stands for in DOS paths

Files in the program directory:
  TELVER.CFG    configuration, written by telsetup
  TELVER.LOC    the board's local exchanges
  TELVER.OK     numbers called back;  TELVER.BAD  barred numbers;  TELVER.TWT  refused callers
  ZUZ<node>.LOG activity log;  TELVER<node>.ERR  error log;  DEBUG<node>.ZQD  debug log
  *.MSG         notices posted to the message base
  UINFO.ANS, precall.txt, explain.txt, ...  screens shown to the caller

Exit codes:
  0    normal end (also: caller quit, no callback needed, local mode, Alt-R)
  1    carrier lost
  2    time limit
  3    inactivity
  4    DORINFO1.DEF missing (DOOR.SYS missing or short, DOOR32.SYS missing)
  5    EXITINFO.BBS missing
  6    a directory could not be entered
  7    transmit time-out on the caller's port
  10   the door hung up (Alt-H, bad number, failed password, no reconnection)
  11   the program directory is not writable or is the install directory (nothing written)
  15   TELVER.LOC missing
  17   the modem did not answer OK, or another program holds the line
  255  interrupted (SIGINT, SIGTERM)
  other  a run-time I/O error with its number, written to the error log

See telver(1) and the sysop's guide for the door entry of the board and for troubleshooting.)";
}

// ZQ_VERSION must expand to a string literal, because the compiler joins it to the prefix as
// adjacent literals; a bare number or a variable would not compile.
std::string_view TelverVersion() { return "telver " ZQ_VERSION; }

}  // namespace door
