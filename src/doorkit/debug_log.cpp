/*
 * Stamps debug lines with the kit's clock and appends them to the node's log, opening and closing
 * the file for each line so that no handle is held between calls.
 */
#include "doorkit/debug_log.h"

#include <cstdio>

#include "doorkit/devices.h"
#include "doorkit/session.h"
#include "doorkit/strings.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace doorkit {
namespace {

std::string TwoDigits(int value) {
  char buffer[4];
  // The remainder keeps the text within the buffer: 2024 gives "24", 5 gives "05".
  std::snprintf(buffer, sizeof buffer, "%02d", value % 100);
  return buffer;
}

}  // namespace

std::string DateStr() {
  const platform::DateTime now = KitClock().Now();
  return TwoDigits(now.month) + "-" + TwoDigits(now.day) + "-" + TwoDigits(now.year % 100);
}

std::string TimeStr() {
  const platform::DateTime now = KitClock().Now();
  return TwoDigits(now.hour) + ":" + TwoDigits(now.minute) + ":" + TwoDigits(now.second);
}

void DebugLogWithPrefix(std::string_view prefix, std::string_view text) {
  const DoorSession& s = Session();
  if (!s.DebugEnabled) return;
  std::string line = std::string(prefix) + DateStr() + "  " + TimeStr() + "   " + std::string(text);
  // Controls are expanded before the cut, so the limit counts their longer form; CR LF comes after
  // it, so a cut line still ends properly.
  line = Cut(VisibleControls(line), kMaxString) + "\r\n";
  // Create when missing, never truncate: another run's lines stay.
  platform::DosFile file =
      platform::DosFile::Open(s.ProgramDir + "DEBUG" + s.NodeText + ".ZQD", platform::OpenMode::kAppendOrCreate);
  file.Append(line);
  file.Close();
}

void DebugLog(std::string_view text) { DebugLogWithPrefix(" % ", text); }

}  // namespace doorkit
