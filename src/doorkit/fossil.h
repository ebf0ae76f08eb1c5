#pragma once
// The FOSSIL services the kit uses, over the caller's serial line (platform::SerialPort).
#include <cstdint>

namespace doorkit {

void InitFossil(std::uint8_t port);
bool FossilInstalled();
void ComSendChar(std::uint8_t ch);
std::uint8_t ComReadChar(std::uint8_t port);
bool ComPortStatus(std::uint8_t port);
bool ComCharReady();
bool CarrierDetect();
bool ComOutReady();
void SetDtr(bool on);
void PurgeComBuffers();
void EnableCtsRts();
// Drops DTR for 700 ms and ends the program with exit code 10; local mode is set first.
[[noreturn]] void HangUp();

}  // namespace doorkit
