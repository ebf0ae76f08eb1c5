#pragma once
// Keys from the caller and the local keyboard under the time limit, inactivity and carrier watch,
// the sysop hot keys, and the kit's exit handler.
#include <cstdint>
#include <string>
#include <string_view>

#include "doorkit/output.h"

namespace doorkit {

// The periodic check run inside every input and output call: status line every 5 seconds, the
// minute countdown, the carrier watch. May end the program (1 carrier, 2 time, 3 inactivity).
void DoorTick();
void MinuteTick();
// Changes TimeLeft by `minutes`, held within its 16-bit range instead of wrapping.
void AdjustTimeLeft(int minutes);
// Blocks until the local keyboard (or, with `watchLine`, the caller's line) may have input, or
// the next second of the kit's clock begins; never longer. On a clock without real devices to
// wait on (the tests' fakes) the clock itself is advanced.
void WaitForInput(bool watchLine);

std::uint8_t WaitKey();
std::uint8_t GetKey();
// mode 0 plain, 1 upper case, 2 digits only; the mask's first character is echoed for each key.
std::string ReadLine(std::string_view mask, int mode, std::size_t maxLength);
char AskYesNo(std::string_view prompt, Fg fg);
void PausePrompt(std::string_view prompt, Fg fg);
// style 0 North American "(ddd)ddd-dddd", 1 international "+..." up to 18 characters.
std::string ReadPhone(int style);

// The kit's exit handler: ESC [0m to the local screen only, then OnExit. Runs once at every end.
void KitExitHandler();

}  // namespace doorkit
