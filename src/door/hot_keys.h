#pragma once
// The door's six sysop keys on the local keyboard: Alt-H hang up, Alt-R return the caller to the
// bulletin board, Alt-C chat, cursor up and down give and take a minute, Alt-J shell.

namespace door {

// Fills slots 1 to 6 of the kit's sysop key table and switches the table on.
void InstallHotKeys();

// The routines of the keys, in slot order.
void HangUpKey();
void ReturnToBbsKey();
void ChatKey();
void AddMinuteKey();
void SubtractMinuteKey();
void ShellKey();

}  // namespace door
