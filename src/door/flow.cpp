// Stand-in until the verification flow lands.
#include "door/flow.h"

namespace door {

void EntryChecks() {}
void SelectNumber() {}
void ConfirmNumber() {}
void VerifyCaller() {}

}  // namespace door
