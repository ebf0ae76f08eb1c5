/*
 * Puts the fake devices in place of the kit's and turns a ProgramEnd exception into an exit code.
 */
#include "support/terminal_fixture.h"

#include "doorkit/fossil.h"
#include "platform/run_error.h"

namespace testsupport {

TerminalTest::TerminalTest() {
  doorkit::KitDevices().port = &port;
  doorkit::KitDevices().keyboard = &keyboard;
}

void TerminalTest::GoRemote(bool ansi) {
  session.LocalMode = false;
  session.AnsiGraphics = ansi ? 1 : 0;
  EXPECT_TRUE(doorkit::FossilInstalled());
}

int TerminalTest::ExitCodeOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const platform::ProgramEnd& end) {
    return end.code;
  }
  return -1;
}

std::string TerminalTest::ScreenRow(int row) {
  std::string text = console.Screen().RowText(row);
  // For a blank row the search gives npos, and npos + 1 is 0, so the whole text goes.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace testsupport
