#include "platform/line_settings.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "platform/ascii.h"
#include "platform/process.h"

namespace platform {
namespace {

struct SpeedEntry {
  unsigned long bitsPerSecond;
  speed_t speed;
};

constexpr SpeedEntry kSpeeds[] = {
    {300, B300},       {600, B600},       {1200, B1200},     {2400, B2400},       {4800, B4800},
    {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},     {115200, B115200},
    {230400, B230400}, {460800, B460800}, {921600, B921600}, {1000000, B1000000}, {2000000, B2000000},
};

bool SwitchedOn(std::string_view name) { return UpperStr(GetEnv(name)) == "ON"; }

}  // namespace

std::optional<speed_t> SpeedFromText(std::string_view text) {
  unsigned long bitsPerSecond = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bitsPerSecond);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  const auto entry = std::ranges::find(kSpeeds, bitsPerSecond, &SpeedEntry::bitsPerSecond);
  if (entry == std::end(kSpeeds)) return std::nullopt;
  return entry->speed;
}

LineSettings LineSettingsFromEnvironment() {
  LineSettings settings;
  settings.ignoreCarrier = SwitchedOn("ZQ_IGNORE_DCD");
  settings.speed = SpeedFromText(GetEnv("ZQ_DTE_SPEED"));
  settings.restoreHupcl = SwitchedOn("ZQ_RESTORE_HUPCL");
  if (std::string dir = GetEnv("ZQ_LOCK_DIR"); !dir.empty()) settings.lockDir = std::move(dir);
  return settings;
}

termios OpenSettings(termios t, const LineSettings& settings) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                                      IXOFF | IXANY);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  if (settings.speed) cfsetspeed(&t, *settings.speed);
  return t;
}

termios CloseSettings(termios found, const LineSettings& settings) {
  if (!settings.restoreHupcl) found.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
  return found;
}

}  // namespace platform
