// Stand-in until the notices land.
#include "door/notices.h"

#include "door/activity_log.h"
#include "platform/run_error.h"

namespace door {

void PostNotice(std::string_view, std::string_view) {}
void UserAbort(std::string_view reason) {
  WriteLog(reason);
  platform::Halt(0);
}
void LockOut() { platform::Halt(0); }
void AddToTwitList(std::string_view) {}

}  // namespace door
