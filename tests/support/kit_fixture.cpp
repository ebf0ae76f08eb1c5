/*
 * Installs the test devices on a fresh session, and removes them before the session is reset
 * again.
 */
#include "support/kit_fixture.h"

namespace testsupport {

KitTest::KitTest() : session(doorkit::Session()) {
  doorkit::ResetSession();
  doorkit::KitDevices() = doorkit::Devices{&clock, &console, nullptr, nullptr};
  session.ProgramDir = dir.Path();
}

KitTest::~KitTest() {
  doorkit::KitDevices() = doorkit::Devices{};
  doorkit::ResetSession();
}

}  // namespace testsupport
