/*
 * Answers questions about a character device from its device number and the text and links under
 * /proc. A driver lookup reads the kernel's list whole and matches major and minor numbers row by
 * row. A search for holders walks the numeric directories of /proc and compares what each
 * process's descriptors lead to. The settings text is made from the termios passed in alone. No
 * state is kept between calls, so they may come in any order.
 */
#include "platform/line_probe.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string_view>
#include <utility>

#include "platform/line_settings.h"

namespace platform {
namespace {

// A file that cannot be opened reads as empty text, which callers take as an unknown driver or a
// process without a name.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool ParseNumber(std::string_view text, unsigned& value) {
  // The whole text must be digits that fit: "64" passes, while "", "64x", "-1" and an overflowing
  // number fail. This is also what tells process directories from other names in /proc.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// "64" or "0-1048575" holds minor.
bool MinorInRange(std::string_view range, unsigned minor) {
  const std::size_t dash = range.find('-');
  unsigned low = 0;
  unsigned high = 0;
  if (dash == std::string_view::npos) return ParseNumber(range, low) && low == minor;
  // Both ends belong to the range: "64-95" gives low 64 and high 95, so minors 64 and 95 match and
  // 96 does not.
  return ParseNumber(range.substr(0, dash), low) && ParseNumber(range.substr(dash + 1), high) && low <= minor &&
         minor <= high;
}

bool HoldsDevice(const std::string& fdDir, dev_t rdev) {
  DIR* dir = ::opendir(fdDir.c_str());
  if (dir == nullptr) return false;
  bool holds = false;
  while (const dirent* entry = ::readdir(dir)) {
    // Comparing device numbers rather than paths finds the device under whatever name it was
    // opened. The character-device test is needed because block devices have numbers of their own
    // that may coincide. A descriptor closed meanwhile fails stat and is passed over.
    struct stat info {};
    // stat follows the descriptor's link to the open file itself; nothing is opened.
    if (entry->d_name[0] != '.' && ::stat((fdDir + "/" + entry->d_name).c_str(), &info) == 0 && S_ISCHR(info.st_mode) &&
        info.st_rdev == rdev)
      holds = true;
  }
  ::closedir(dir);
  return holds;
}

}  // namespace

TerminalDriver TerminalDriverIn(const std::string& driverList, dev_t rdev) {
  std::istringstream lines(driverList);
  std::string line;
  bool any = false;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string name, node, major, minors, type;
    if (!(fields >> name >> node >> major >> minors >> type)) continue;
    // Set by a row with all five fields, even if its numbers do not match: it separates a list
    // without this device from one that is empty or unreadable.
    any = true;
    unsigned majorNumber = 0;
    if (ParseNumber(major, majorNumber) && majorNumber == ::major(rdev) && MinorInRange(minors, ::minor(rdev)))
      return TerminalDriver::kTerminal;
  }
  return any ? TerminalDriver::kNotATerminal : TerminalDriver::kUnknown;
}

TerminalDriver TerminalDriverOf(dev_t rdev) { return TerminalDriverIn(ReadWhole("/proc/tty/drivers"), rdev); }

LineHolders ProcessesHolding(dev_t rdev) {
  LineHolders holders;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return holders;
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(proc)) {
    unsigned pid = 0;
    if (!ParseNumber(entry->d_name, pid) || static_cast<pid_t>(pid) == self) continue;
    const std::string fdDir = std::string("/proc/") + entry->d_name + "/fd";
    // Checked before the directory is read, because HoldsDevice returns false both for no match
    // and for a directory it cannot open.
    if (::access(fdDir.c_str(), R_OK | X_OK) != 0) {
      // A process that ended meanwhile holds nothing; one of another user's cannot be told.
      if (errno == EACCES) ++holders.unseen;
      continue;
    }
    if (HoldsDevice(fdDir, rdev)) holders.pids.push_back(static_cast<pid_t>(pid));
  }
  ::closedir(proc);
  return holders;
}

std::string ProcessName(pid_t pid) {
  std::string name = ReadWhole("/proc/" + std::to_string(pid) + "/comm");
  while (!name.empty() && name.back() == '\n') name.pop_back();
  return name;
}

std::string LineSettingsText(const termios& settings) {
  static constexpr std::pair<tcflag_t, char> kSizes[] = {{CS5, '5'}, {CS6, '6'}, {CS7, '7'}, {CS8, '8'}};
  char bits = '8';
  // The size is a field of several bits, so it is compared whole under CSIZE; testing single bits
  // would confuse sizes that share them.
  for (const auto& [size, digit] : kSizes)
    if ((settings.c_cflag & CSIZE) == size) bits = digit;
  // PARODD counts only with PARENB set. CS8 with neither PARENB nor CSTOPB gives "8N1"; CS7 with
  // PARENB alone and one stop bit gives "7E1".
  const char parity = (settings.c_cflag & PARENB) == 0 ? 'N' : (settings.c_cflag & PARODD) != 0 ? 'O' : 'E';
  const char stop = (settings.c_cflag & CSTOPB) != 0 ? '2' : '1';
  std::string text = std::to_string(BitsPerSecond(cfgetospeed(&settings))) + " bps " + bits + parity + stop;
  text += (settings.c_cflag & CRTSCTS) != 0 ? ", CTS/RTS" : ", no CTS/RTS";
  text += (settings.c_iflag & IXON) != 0 ? ", XON/XOFF" : "";
  text += (settings.c_cflag & CLOCAL) != 0 ? ", CLOCAL" : ", no CLOCAL";
  text += (settings.c_cflag & HUPCL) != 0 ? ", HUPCL" : ", no HUPCL";
  return text;
}

}  // namespace platform
