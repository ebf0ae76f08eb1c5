#pragma once
// CP437, the PC's character set, shown through Unicode. Text stays CP437 everywhere else (the
// caller receives the bytes as they are); only what is drawn on a terminal is converted.
#include <cstdint>

namespace platform {

char32_t Cp437ToUnicode(std::uint8_t byte);
// The CP437 byte that shows `cp`, or -1 when CP437 has no such character.
int Cp437FromUnicode(char32_t cp);

}  // namespace platform
