#pragma once
// Keys from the caller and the local keyboard under the time limit, inactivity and carrier watch,
// and the sysop hot keys.
#include <cstdint>
#include <string>
#include <string_view>

#include "doorkit/output.h"
#include "doorkit/session.h"

namespace doorkit {

// The local keys pressed while a file is shown, looked at by the display's periodic check: F1..F10
// and the sysop keys that act during a display act now (SysopKeysOn as for GetKey); the routine of
// a key that ends the display is returned, to run once the display has stopped; every other key
// is kept, in order, for the next key read.
Routine TakeSysopKeysDuringDisplay();
std::uint8_t WaitKey();
std::uint8_t GetKey();
// mode 0 plain, 1 upper case, 2 digits only; the mask's first character is echoed for each key.
std::string ReadLine(std::string_view mask, int mode, std::size_t maxLength);
char AskYesNo(std::string_view prompt, Fg fg);
void PausePrompt(std::string_view prompt, Fg fg);
// style 0 North American "(ddd)ddd-dddd", 1 international "+..." up to 18 characters.
std::string ReadPhone(int style);

}  // namespace doorkit
