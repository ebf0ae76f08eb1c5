#pragma once
// The verification flow, in the order the door runs it.

namespace door {

void EntryChecks();
void SelectNumber();
void ConfirmNumber();
void VerifyCaller();

}  // namespace door
