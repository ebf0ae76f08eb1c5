// Stand-in until the terminal layer lands.
#include "doorkit/input.h"

#include "doorkit/devices.h"
#include "doorkit/session.h"
#include "platform/local_console.h"
#include "platform/run_error.h"

namespace doorkit {

void DoorTick() {}
void MinuteTick() {}
std::uint8_t WaitKey() { platform::Halt(3); }
std::uint8_t GetKey() { platform::Halt(3); }
std::string ReadLine(std::string_view, int, std::size_t) { platform::Halt(3); }
char AskYesNo(std::string_view, int) { platform::Halt(3); }
void PausePrompt(std::string_view, int) {}
std::string ReadPhone(int) { platform::Halt(3); }

void KitExitHandler() {
  KitConsole().Write("\x1b[0m");
  Session().OnExit();
}

}  // namespace doorkit
