#pragma once
// The door's own conversation with the modem in Hayes command mode while it calls the caller
// back. These routines talk to the serial line directly: during the callback the session is in
// local mode, so the kit's writers keep everything else off the line.
#include <string>
#include <string_view>

namespace door {

// Empties the receive and the transmit buffer of the line.
void PurgeModemLine();
// The FOSSIL's port initialisation once more; its answer is not needed.
void ReinitialiseModemPort();
// The next byte from the modem, or 0 when none is waiting. A byte other than 0 and CR is shown on
// the local screen.
char ZUZ_Charin();
// One byte of a modem string to the modem ("|" goes as CR), then one waiting reply byte is taken
// with ZUZ_Charin. A transmit time-out ends the program with exit code 7.
void ModemSendChar(char ch);
// Empties both buffers of the line, then sends the string a byte at a time, 5 ms apart.
void ModemSend(std::string_view modemString);
// Waits up to about 10 seconds for a reply line; one without "OK" ends the program with exit
// code 17. A line that is the echo of the command just sent, whole or in part, is passed over.
void WaitModemOk();
// The result of a dial, once more than two characters ending in CR have come or CarrierWaitSecs
// have passed. "RINGING" reports and the echo of the dial command are wiped as they come.
std::string WaitDialResult();
// Ends a dial that is still in progress: one CR, which any Hayes modem takes as the end of the
// dial; returns the result the modem answers with within a few seconds (empty when none came, and
// then not logged), then empties the receive buffer.
std::string EndDial();
// Esc on the local keyboard: logged, and the program ends with exit code 0 (the way out hangs the
// modem up). Any other key is dropped.
void CheckLocalAbort();
// On the way out of the program: a modem the callback left perhaps off hook or dialling gets ATH0
// as the last thing (DTR dropped first where it is wired, the escape to command mode where the
// modem may be in data mode). Never ends the program itself. Skipped, with a debug-log line, when
// the line is gone or `lineHeldOff` (flow control keeps anything from being sent).
void LeaveModemOnHook(bool lineHeldOff);

}  // namespace door
