// Stand-in until the configuration copy lands.
#include "door/notice_inputs.h"

namespace door {

NoticeSettings& Settings() {
  static NoticeSettings settings;
  return settings;
}

}  // namespace door
