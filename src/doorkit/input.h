#pragma once
// Keys from the caller and the local keyboard under the time limit, inactivity and carrier watch,
// and the sysop hot keys.
#include <cstdint>
#include <string>
#include <string_view>

namespace doorkit {

std::uint8_t WaitKey();
std::uint8_t GetKey();
// mode 0 plain, 1 upper case, 2 digits only; the mask's first character is echoed for each key.
std::string ReadLine(std::string_view mask, int mode, std::size_t maxLength);
char AskYesNo(std::string_view prompt, int fg);
void PausePrompt(std::string_view prompt, int fg);
// style 0 North American "(ddd)ddd-dddd", 1 international "+..." up to 18 characters.
std::string ReadPhone(int style);

}  // namespace doorkit
