// Stand-in until the drop-file reader lands: a missing DORINFO1.DEF ends with 4, as it will.
#include "doorkit/drop_files.h"

#include "doorkit/debug_log.h"
#include "doorkit/session.h"
#include "doorkit/strings.h"
#include "platform/run_error.h"

namespace doorkit {

void GetDorinfo(std::string_view node, std::string_view) {
  Session().DropNode = Cut(node, 2);
  DebugLog("Searching For dorinfo1.def");
  if (!FileExists("dorinfo1.def")) {
    DebugLog("Could not find dorinfo1.def");
    platform::Halt(4);
  }
}
void SetUserFlag(int, int) {}
void ToggleUserFlag(int) {}
void SetSubscriptionDate(std::string_view) {}
void SetSecurityLevel(std::uint16_t level) { Session().CallerSecurity = level; }
void AddMinutes(std::int16_t n) { Session().TimeLeft = static_cast<std::int16_t>(Session().TimeLeft + n); }
void SubtractMinutes(std::int16_t n) { Session().TimeLeft = static_cast<std::int16_t>(Session().TimeLeft - n); }

}  // namespace doorkit
