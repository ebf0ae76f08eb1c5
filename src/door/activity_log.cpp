// Stand-in until the logs land.
#include "door/activity_log.h"

namespace door {

std::string LogStamp() { return {}; }
void WriteLog(std::string_view) {}

}  // namespace door
