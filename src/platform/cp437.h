#pragma once
// CP437, the PC's character set, shown through Unicode. Text stays CP437 everywhere else (the
// caller receives the bytes as they are); only what is drawn on a terminal is converted.
#include <cstdint>

namespace platform {

char32_t Cp437ToUnicode(std::uint8_t byte);

}  // namespace platform
