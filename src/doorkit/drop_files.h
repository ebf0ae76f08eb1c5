#pragma once
// The drop-file reader and the operations that change the caller's account in the drop files.
// Each operation opens, changes and closes EXITINFO.BBS (and, where it says so, the DORINFO
// file) within the one call, so the files are always current when the door ends.
#include <cstdint>
#include <string_view>

namespace doorkit {

// Reads DORINFO1.DEF and EXITINFO.BBS (or DOOR.SYS with UseDoorSys) from dir (empty: the current
// directory) into the session; exit code 4 without the DORINFO file or DOOR.SYS, 5 without
// EXITINFO.BBS.
void GetDorinfo(std::string_view node, std::string_view dir);

// Flag 1..32 (sets A..D, 8 flags each): mode 1 sets it, mode 2 clears it, other modes leave it.
void SetUserFlag(int flag, int mode);
void ToggleUserFlag(int flag);
// The subscription date MM-DD-YY (the first 8 characters of date).
void SetSubscriptionDate(std::string_view date);
// The security level in EXITINFO.BBS, in line 11 of the DORINFO file and in the session.
void SetSecurityLevel(std::uint16_t level);
// Minutes given to or taken from the caller: EXITINFO.BBS, line 12 of the DORINFO file and
// TimeLeft.
void AddMinutes(std::int16_t n);
void SubtractMinutes(std::int16_t n);

}  // namespace doorkit
