#include "door/check_steps.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "doorkit/strings.h"
#include "platform/clock.h"
#include "platform/line_probe.h"
#include "platform/line_settings.h"
#include "platform/process.h"
#include "platform/tty_port.h"
#include "platform/untrusted_file.h"
#include "platform/uucp_lock.h"

namespace door {
namespace {

constexpr const char* kItem = "line";
constexpr const char* kNoDriver = ": the door ends with \"A fossil driver is required\"";
constexpr const char* kNotDialled = "the door ends with exit code 17 before dialling";
constexpr int kModemPatienceMs = 3000;
constexpr int kComPorts = 4;
constexpr std::string_view kAttention = "AT\r";

std::string JoinedNames(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// The lock files of the line under every name it goes by, as the door looks for them before it
// dials; true when one keeps the door off the line.
bool LocksHeld(CheckReport& report, const std::string& device) {
  const std::string lockDir = platform::LineSettingsFromEnvironment().lockDir;
  const platform::LineLockCheck check = platform::CheckLineLocks(device, lockDir);
  for (const std::string& note : check.passedOver) report.Warn("line lock", note + " (the door passes it over)");
  if (!check.foreign) {
    report.Ok("line lock", "none of another program on " + device + " (looked for " +
                               JoinedNames(platform::LockFileNames(device)) + " in " + lockDir + ")");
    return false;
  }
  const platform::LineLock& lock = *check.foreign;
  if (lock.pid > 0)
    report.Fail("line lock", device + " in use by process " + std::to_string(lock.pid) + " (" +
                                 platform::ProcessName(lock.pid) + ", " + lock.file + "): " + kNotDialled);
  else report.Fail("line lock", lock.file + " cannot be read (" + std::strerror(lock.readError) + "): " + kNotDialled);
  return true;
}

std::string SpeedPlan() {
  const std::string speed = platform::GetEnv("ZQ_DTE_SPEED");
  return platform::SpeedFromText(speed) ? "; ZQ_DTE_SPEED=" + speed + " is set at the start"
                                        : "; the speed is left as found";
}

// An AT command and its OK, through the door's own serial layer on the line taken as it is; every
// setting, HUPCL included, is put back as found.
void AskModem(CheckReport& report, int fd, const std::string& description) {
  platform::RealClock clock;
  platform::LineSettings settings = platform::LineSettingsFromEnvironment();
  settings.restoreHupcl = true;
  platform::TtyPort port(clock, kModemPatienceMs, settings);
  if (!port.Adopt(fd, description)) return report.Fail("modem", port.OpenFailure());
  const std::span attention(reinterpret_cast<const std::uint8_t*>(kAttention.data()), kAttention.size());
  if (!port.Transmit(attention)) return report.Fail("modem", "AT could not be sent: the line takes nothing");
  std::string answer;
  const std::int64_t until = clock.SteadyMs() + kModemPatienceMs;
  while (answer.find("OK") == std::string::npos && clock.SteadyMs() < until) {
    pollfd entry{port.PollFd(), POLLIN, 0};
    ::poll(&entry, 1, static_cast<int>(until - clock.SteadyMs()));
    while (port.Status().dataReady) answer.push_back(static_cast<char>(port.Receive()));
    if (port.Gone()) break;
  }
  if (answer.find("OK") != std::string::npos) return report.Ok("modem", "AT answered OK");
  report.Fail("modem", "no OK to AT in " + std::to_string(kModemPatienceMs / 1000) + " seconds (answer \"" +
                           doorkit::VisibleControls(answer) + "\"): the door ends with code 17");
}

// A terminal open on fd: its settings, and the modem when asked.
void ReportTerminal(CheckReport& report, int fd, const std::string& description, bool checkModem) {
  termios settings{};
  if (::tcgetattr(fd, &settings) != 0)
    return report.Fail(kItem, description + ": its settings cannot be read (" + std::strerror(errno) + ")" + kNoDriver);
  report.Ok(kItem, description + ", a terminal: " + platform::LineSettingsText(settings) + SpeedPlan());
  if (checkModem) AskModem(report, fd, description);
}

// A line handed over as a descriptor: looked at through it.
void CheckInheritedLine(CheckReport& report, int fd, const std::string& description, bool checkModem) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return report.Fail(kItem, description + " is not open" + kNoDriver);
  if (::isatty(fd) != 1) return report.Fail(kItem, description + " is not a terminal" + kNoDriver);
  if ((flags & O_ACCMODE) != O_RDWR)
    return report.Fail(kItem, description + " is not open for reading and writing" + kNoDriver);
  const char* device = ::ttyname(fd);
  if (device != nullptr && LocksHeld(report, device)) return;
  ReportTerminal(report, fd, description + (device != nullptr ? std::string(" (") + device + ")" : ""), checkModem);
}

// Whether another process holds the device open, said in the report; false when no other does and
// the line may be opened.
bool OthersOnLine(CheckReport& report, const std::string& device, dev_t rdev) {
  const platform::LineHolders holders = platform::ProcessesHolding(rdev);
  if (!holders.pids.empty()) {
    const pid_t pid = holders.pids.front();
    report.Ok(kItem, device + ", a terminal held open by process " + std::to_string(pid) + " (" +
                         platform::ProcessName(pid) + "): not opened, its settings are not read");
    return true;
  }
  if (holders.unseen == 0) return false;
  // The door itself opens the line whoever holds it; only the check stays off it.
  report.Ok(kItem, device + ", a terminal: whether one of " + std::to_string(holders.unseen) +
                       " processes of other users holds it open cannot be told, so it is not opened and its "
                       "settings are not read (run the check as root to see them)");
  return true;
}

// A line named by its device: a terminal by the kernel's driver list, opened only when no lock
// names it and no other process holds it.
void CheckDeviceLine(CheckReport& report, const std::string& device, bool checkModem) {
  const platform::EntryKind kind = platform::LookBeforeOpen(device);
  if (kind == platform::EntryKind::kMissing) return report.Fail(kItem, device + ": missing" + kNoDriver);
  struct stat info {};
  if (kind != platform::EntryKind::kDevice || ::stat(device.c_str(), &info) != 0 || !S_ISCHR(info.st_mode))
    return report.Fail(kItem, device + ": " + platform::EntryKindText(kind) + ", not a terminal" + kNoDriver);
  const platform::TerminalDriver driver = platform::TerminalDriverOf(info.st_rdev);
  if (driver == platform::TerminalDriver::kNotATerminal)
    return report.Fail(kItem, device + ": a device that is not a terminal" + kNoDriver);
  if (LocksHeld(report, device)) return;
  if (driver == platform::TerminalDriver::kUnknown)
    return report.Warn(kItem, device + ": the kernel's list of terminal drivers cannot be read, so it is not opened");
  if (OthersOnLine(report, device, info.st_rdev)) return;
  // The first open of a serial port raises DTR; the close lowers it again where HUPCL is set, and
  // where it is not, the last close left DTR up as well: the line stays as it was found.
  const int fd = ::open(device.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return report.Fail(kItem, device + " cannot be opened (" + std::strerror(errno) + ")" + kNoDriver);
  ReportTerminal(report, fd, device, checkModem);
  ::close(fd);
}

}  // namespace

void CheckLineStep(CheckReport& report, CheckContext& context) {
  if (!context.caller || context.caller->localMode.value_or(false)) return;
  const doorkit::DropFileCaller& caller = *context.caller;
  const bool checkModem = context.checkModem;
  const std::uint8_t port = caller.comPort.value_or(0);
  const std::string com = "COM" + std::to_string(port + 1);
  if (port >= kComPorts) return report.Fail(kItem, com + ": no such port" + kNoDriver);
  const std::string name = caller.comLineName.empty() ? platform::ComDeviceName(port) : caller.comLineName;
  if (const auto fd = platform::InheritedDescriptor(name))
    CheckInheritedLine(report, *fd, platform::LineDescription(name), checkModem);
  else CheckDeviceLine(report, name, checkModem);
  const std::string speed = platform::GetEnv("ZQ_DTE_SPEED");
  if (!speed.empty() && !platform::SpeedFromText(speed))
    report.Warn("ZQ_DTE_SPEED", "\"" + speed + "\" is not a speed the door sets: the board's speed stays");
}

}  // namespace door
