#pragma once
// The FOSSIL services the kit uses, over the caller's serial line (platform::SerialPort). The
// caller's port is opened by InitFossil; until then, and in local mode, nothing reaches a line.
#include <cstdint>
#include <string>
#include <string_view>

namespace doorkit {

// Detects the driver (service 1Ch, else 04h, without a port) and initialises `port` with the
// service tried last; FossilPresent is set from that last answer. Local mode needs no driver.
void InitFossil(std::uint8_t port);
bool FossilInstalled();
// Why the caller's port did not answer (device and reason), when the driver can tell.
std::string FossilFailure();
// One byte to the caller; a transmit time-out ends the program with exit code 7.
void ComSendChar(std::uint8_t ch);
// A whole text to the caller in one transmission, with the effect of ComSendChar on each byte.
void ComSendText(std::string_view text);
std::uint8_t ComReadChar(std::uint8_t port);
// The status request on a port: the word (AH bit 0 data ready, AH bit 5 room to transmit, AL bit
// 7 carrier) is stored in the port status table and returned.
std::uint16_t ComStatusWord(std::uint8_t port);
bool ComPortStatus(std::uint8_t port);
bool ComCharReady();
bool CarrierDetect();
bool ComOutReady();
void SetDtr(bool on);
void PurgeComBuffers();
// Throws away what the caller's line still holds of earlier output (the rest of a display), so
// that an ending that cuts the call short (the hang-up key, a signal, the time limit, inactivity,
// a lock-out) sends its own last lines at once instead of after it. Nothing in local mode: while
// the door dials the caller back, the line carries its modem commands, which must arrive whole.
void DiscardQueuedOutput();
// Waits while the caller's line holds more than `maxQueued` bytes not yet sent, so that a key or a
// hang-up is never behind more than that; `bytesPerSecond` is the line's speed, which paces the
// waits. A line that cannot tell what it holds (a pseudo-terminal, some USB adapters) is not
// waited for, and one that makes no progress for a second is left to the transmit time-out.
void WaitForLineToCatchUp(std::size_t maxQueued, std::size_t bytesPerSecond);
// Waits, a few seconds at most, until what was sent to the caller has left the line, so that a
// purge or a hang-up that follows does not cut off the caller's last screen.
void DrainComOutput();
// Asks for CTS/RTS flow control on the caller's port; before that port is open there is no line
// to ask it for, and nothing happens (so another node's line is never touched).
void EnableCtsRts();
// Lets the output drain, drops DTR for 700 ms and ends the program with exit code 10; local mode
// is set first.
[[noreturn]] void HangUp();

}  // namespace doorkit
