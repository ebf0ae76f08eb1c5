/*
 * Builds stamped log lines and appends them to the node's own file. Each call opens the log,
 * gathers its lines into one text, appends that in a single write and closes again, so no file
 * stays open between calls.
 */
#include "door/activity_log.h"

#include <cstdio>

#include "doorkit/devices.h"
#include "doorkit/session.h"
#include "doorkit/strings.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace door {
namespace {

constexpr std::size_t kLogTextLength = 80;
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string LogLine(std::string_view stamp, std::string_view text) {
  return "> " + std::string(stamp) + " TELVER Node " + doorkit::Session().NodeText + " " + std::string(text) +
         "\r\n";
}

}  // namespace

std::string LogStamp() {
  const platform::DateTime now = doorkit::KitClock().Now();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%02d-%s %02d:%02d:%02d", now.day % 100, kMonths[(now.month - 1) % 12],
                now.hour % 100, now.minute % 100, now.second % 100);
  return stamp;
}

void WriteLog(std::string_view text) {
  const doorkit::DoorSession& s = doorkit::Session();
  platform::DosFile log =
      platform::DosFile::Open(s.ProgramDir + "ZUZ" + s.NodeText + ".LOG", platform::OpenMode::kAppendOrCreate);
  // Taken once, so the creation line and the first entry of a new log show the same time.
  const std::string stamp = LogStamp();
  std::string lines;
  if (log.Created()) lines = LogLine(stamp, "Log file created.") + ">\r\n";
  // Controls are expanded before the cut, so the limit counts characters as written to the log.
  lines += LogLine(stamp, doorkit::Cut(doorkit::VisibleControls(text), kLogTextLength));
  log.Append(lines);
  log.Close();
}

}  // namespace door
