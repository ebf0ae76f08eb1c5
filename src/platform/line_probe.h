#pragma once
// What can be told of a serial line without disturbing it: whether a character device is a
// terminal (by the kernel's list of terminal drivers, without opening it), which processes hold
// it open, and its settings in words. Opening a line is never harmless: the first open of a serial
// port raises DTR, and the last close lowers it again where HUPCL is set.
#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

namespace platform {

enum class TerminalDriver { kTerminal, kNotATerminal, kUnknown };

// Whether the character device rdev belongs to a terminal driver, from the kernel's driver list
// (/proc/tty/drivers); kUnknown when the list cannot be read.
TerminalDriver TerminalDriverOf(dev_t rdev);
// The same for the kernel's text of its driver list (a line per driver: name, node, major, minor
// or minor range, type).
TerminalDriver TerminalDriverIn(const std::string& driverList, dev_t rdev);

struct LineHolders {
  std::vector<pid_t> pids;  // processes other than this one with a descriptor open on the device
  int unseen = 0;           // processes whose descriptors could not be looked at (another user's)
};

// The processes that hold the character device rdev open, by the descriptors /proc shows.
LineHolders ProcessesHolding(dev_t rdev);

// The command name of a process, for the report ("agetty"); empty when it is gone.
std::string ProcessName(pid_t pid);

// The settings in a few words: speed, data format, flow control, CLOCAL, HUPCL.
std::string LineSettingsText(const termios& settings);

}  // namespace platform
