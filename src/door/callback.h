#pragma once
// The callback: the caller's line is dropped, the modem initialised and CallbackNumber dialled
// until a modem answers or the attempts run out.

namespace door {

// Sets Reconnected. While it runs the session is in local mode with the carrier ignored; a
// CONNECT turns both back off and the new call is the session's line. Without a connection both
// stay on and the caller is still to be hung up. Esc on the local keyboard ends the program with
// exit code 0, a modem that does not answer OK with 17.
void CallBack();

}  // namespace door
