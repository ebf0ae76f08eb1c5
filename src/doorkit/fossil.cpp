// Stand-in until the serial layer lands: no driver answers, so only local sessions run.
#include "doorkit/fossil.h"

#include "doorkit/session.h"
#include "platform/run_error.h"

namespace doorkit {

void InitFossil(std::uint8_t) { Session().FossilPresent = Session().LocalMode; }
bool FossilInstalled() {
  InitFossil(Session().ComPort);
  return Session().FossilPresent;
}
void ComSendChar(std::uint8_t) {}
std::uint8_t ComReadChar(std::uint8_t) { return 0; }
bool ComPortStatus(std::uint8_t) { return false; }
bool ComCharReady() { return false; }
bool CarrierDetect() { return true; }
bool ComOutReady() { return true; }
void SetDtr(bool) {}
void PurgeComBuffers() {}
void EnableCtsRts() {}
void HangUp() {
  Session().LocalMode = true;
  platform::Halt(10);
}

}  // namespace doorkit
