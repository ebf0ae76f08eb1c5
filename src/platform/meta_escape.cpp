#include "platform/meta_escape.h"

namespace platform {
namespace {

// DECRPM states: 0 not recognised, 1 set, 2 reset, 3 permanently set, 4 permanently reset.
bool IsSet(int state) { return state == 1 || state == 3; }

}  // namespace

void MetaSendsEscape::Answer(int mode, int state) {
  if (mode != kMode) return;
  if (++answers_ == 1) foundSet_ = IsSet(state);
  else confirmed_ = IsSet(state);
}

}  // namespace platform
