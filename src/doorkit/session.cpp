/*
 * Keeps one static session; a reset assigns defaults in place, so references from Session() stay
 * valid.
 */
#include "doorkit/session.h"

namespace doorkit {
namespace {
DoorSession session;
}

DoorSession& Session() { return session; }
void ResetSession() { session = DoorSession{}; }

}  // namespace doorkit
