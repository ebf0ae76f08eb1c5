/*
 * Turns environment switches into LineSettings and those into termios values, without touching the
 * line itself. OpenSettings derives the running settings from the ones found, and
 * OpenSettingsTaken compares that result with what the line reports afterwards. CloseSettings
 * starts again from the found settings, so the caller has to keep them while the line is in use.
 * Both directions of speed conversion search one table.
 */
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

// A speed_t is a code that need not equal the bits per second, hence the pairs. A speed added here
// becomes valid as a setting and printable in reports at once.
constexpr SpeedEntry kSpeeds[] = {
    {300, B300},       {600, B600},       {1200, B1200},     {2400, B2400},       {4800, B4800},
    {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},     {115200, B115200},
    {230400, B230400}, {460800, B460800}, {921600, B921600}, {1000000, B1000000}, {2000000, B2000000},
};

// Case does not matter, but the word does: "on" switches on, while "1" or "yes" counts as off.
bool SwitchedOn(std::string_view name) { return UpperStr(GetEnv(name)) == "ON"; }

// The flags the line's settings are made of: cleared for raw mode, set for a line whose carrier
// the kit watches itself, cleared so that a close keeps DTR up.
constexpr tcflag_t kRawInputOff =
    IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY;
constexpr tcflag_t kRawOutputOff = OPOST;
constexpr tcflag_t kRawLocalOff = ECHO | ECHONL | ICANON | ISIG | IEXTEN;
constexpr tcflag_t kControlOn = CLOCAL | CREAD;
constexpr tcflag_t kControlOff = HUPCL;

bool SameBits(tcflag_t a, tcflag_t b, tcflag_t mask) { return (a & mask) == (b & mask); }

}  // namespace

std::optional<speed_t> SpeedFromText(std::string_view text) {
  unsigned long bitsPerSecond = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bitsPerSecond);
  // Trailing characters are refused, so "9600" gives B9600 but "9600 bps" gives none; "12345"
  // parses and then fails the table search.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  const auto entry = std::ranges::find(kSpeeds, bitsPerSecond, &SpeedEntry::bitsPerSecond);
  if (entry == std::end(kSpeeds)) return std::nullopt;
  return entry->speed;
}

unsigned long BitsPerSecond(speed_t speed) {
  const auto entry = std::ranges::find(kSpeeds, speed, &SpeedEntry::speed);
  return entry == std::end(kSpeeds) ? 0 : entry->bitsPerSecond;
}

LineSettings LineSettingsFromEnvironment() {
  LineSettings settings;
  settings.ignoreCarrier = SwitchedOn("ZQ_IGNORE_DCD");
  settings.speed = SpeedFromText(GetEnv("ZQ_DTE_SPEED"));
  settings.restoreHupcl = SwitchedOn("ZQ_RESTORE_HUPCL");
  // An empty value keeps the default directory.
  if (std::string dir = GetEnv("ZQ_LOCK_DIR"); !dir.empty()) settings.lockDir = std::move(dir);
  return settings;
}

// The settings come by value, so the caller's copy stays as found for CloseSettings. Flags outside
// the masks, such as CRTSCTS, parity and size, pass through unchanged.
termios OpenSettings(termios t, const LineSettings& settings) {
  t.c_iflag &= ~kRawInputOff;
  t.c_oflag &= ~kRawOutputOff;
  t.c_lflag &= ~kRawLocalOff;
  t.c_cflag |= kControlOn;
  t.c_cflag &= ~kControlOff;
  // With ICANON off, these make a blocking read wait for at least one byte, with no timer.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  if (settings.speed) cfsetspeed(&t, *settings.speed);
  return t;
}

bool OpenSettingsTaken(const termios& asked, const termios& readBack, const LineSettings& settings) {
  // Each flag word is compared only under the masks OpenSettings used, so a driver that changes
  // CSIZE still passes, while one that leaves ECHO on fails.
  return SameBits(asked.c_iflag, readBack.c_iflag, kRawInputOff) &&
         SameBits(asked.c_oflag, readBack.c_oflag, kRawOutputOff) &&
         SameBits(asked.c_lflag, readBack.c_lflag, kRawLocalOff) &&
         SameBits(asked.c_cflag, readBack.c_cflag, kControlOn | kControlOff) &&
         asked.c_cc[VMIN] == readBack.c_cc[VMIN] && asked.c_cc[VTIME] == readBack.c_cc[VTIME] &&
         (!settings.speed || cfgetospeed(&readBack) == cfgetospeed(&asked));
}

termios CloseSettings(termios found, const LineSettings& settings) {
  // Restoring means leaving the bit as found: a line that came with HUPCL clear keeps it clear
  // either way.
  if (!settings.restoreHupcl) found.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
  return found;
}

}  // namespace platform
