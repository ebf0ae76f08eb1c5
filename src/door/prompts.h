#pragma once
// Small prompts that the door's dialogues share.
#include <string_view>

namespace door {

// Reads keys (upper-cased, not echoed) until one of the allowed characters comes; returns it.
char AskKey(std::string_view allowed);
// "Press any key to continue" centred in 80 columns; waits for a key, then erases the prompt.
void PressAnyKey();

}  // namespace door
