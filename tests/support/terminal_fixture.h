#pragma once
// A kit with the caller's line and the local keyboard as fakes on the test's clock, and a way to
// run kit code that may end the program.
#include <functional>

#include "platform/fake_port.h"
#include "platform/keyboard.h"
#include "support/kit_fixture.h"

namespace testsupport {

class TerminalTest : public KitTest {
 protected:
  TerminalTest();

  // A remote caller on the fake port, initialised as the door does after reading the drop file.
  void GoRemote(bool ansi = true);
  // Runs `body`; the exit code it ended the program with, or -1 when it returned.
  static int ExitCodeOf(const std::function<void()>& body);
  // The text cells of a row of the local screen, trailing blanks removed.
  std::string ScreenRow(int row);

  platform::FakePort port{clock};
  platform::FakeKeyboard keyboard;
};

}  // namespace testsupport
