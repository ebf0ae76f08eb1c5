// Stand-in until the verification flow lands.
#include "door/flow.h"

namespace door {

void SelectNumber() {}

}  // namespace door
