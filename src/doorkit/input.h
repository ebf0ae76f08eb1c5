#pragma once
// Keys from the caller and the local keyboard under the time limit, inactivity and carrier watch,
// the sysop hot keys, and the kit's exit handler.
#include <cstdint>
#include <string>
#include <string_view>

namespace doorkit {

void DoorTick();
void MinuteTick();
std::uint8_t WaitKey();
std::uint8_t GetKey();
std::string ReadLine(std::string_view mask, int mode, std::size_t maxLength);
char AskYesNo(std::string_view prompt, int fg);
void PausePrompt(std::string_view prompt, int fg);
std::string ReadPhone(int style);

// The kit's exit handler: ESC [0m to the local screen only, then OnExit. Runs once at every end.
void KitExitHandler();

}  // namespace doorkit
