#pragma once
// A caller on node 1 of a board, read from real drop files, with the scripted modem as the line
// and a fake local keyboard: the door as it stands when the callback begins.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "door/door_state.h"
#include "exitconv/exit_info_rec.h"
#include "scripted_modem.h"
#include "support/terminal_fixture.h"

namespace door {

class CallbackTest : public testsupport::TerminalTest {
 protected:
  CallbackTest();

  // The door's state and the modem as at the start of the test, `redialCount` tries: each case of
  // a table starts from it.
  void StartAfresh(std::int16_t redialCount = 3);
  // EXITINFO.BBS and DORINFO1.DEF of the caller Jane Caller (password "SECRET", security 10)
  // with `change` applied to the record, then read into the session as the door does.
  void WriteDropFiles(const std::function<void(exitconv::ExitInfoRec&)>& change = {});
  exitconv::ExitInfoRec DropFileRecord() const;
  // The texts of the activity log's lines, without their stamp.
  std::vector<std::string> LogTexts() const;
  // The HH:MM:SS of the first log line whose text begins with `text`, as seconds of the day.
  int LogSecondOf(const std::string& text) const;
  // Text that reached the local screen, colour sequences removed.
  std::string LocalText() const;

  testsupport::ScriptedModem modem{clock};
  DoorState& door;
};

}  // namespace door
