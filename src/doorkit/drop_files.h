#pragma once
// The drop-file reading and the operations that change the caller's account. The account is
// EXITINFO.BBS while the kit is EXITINFO-based, the DORINFO file the caller came from showing the
// level and the minutes; else, for a caller read from DOOR.SYS or DOOR32.SYS, the session's own
// record, with the DOOR.SYS that takes the results; a DORINFO file alone keeps none. Each
// operation opens, changes and closes its files within the one call, so they are always current
// when the door ends.
#include <cstdint>
#include <string>
#include <string_view>

namespace doorkit {

// Reads the drop file the switches name (DORINFO1.DEF and EXITINFO.BBS, DOOR.SYS with UseDoorSys,
// DOOR32.SYS with UseDoor32Sys) from dir (empty: the current directory) into the session; exit
// code 4 without the DORINFO file, DOOR.SYS or DOOR32.SYS, 5 without EXITINFO.BBS.
void GetDorinfo(std::string_view node, std::string_view dir);

// Flag 1..32 (sets A..D, 8 flags each): mode 1 sets it, mode 2 clears it, other modes leave it.
void SetUserFlag(int flag, int mode);
void ToggleUserFlag(int flag);
// The subscription date MM-DD-YY (the first 8 characters of date), in the account and in line 25
// of DOOR.SYS.
void SetSubscriptionDate(std::string_view date);
// The security level in the account, in line 11 of the DORINFO file or line 15 of DOOR.SYS, and
// in the session.
void SetSecurityLevel(std::uint16_t level);
// A change of the caller's account written as one: the security level, the flag mask (character k
// acting on flag k: 'X' sets it, '-' clears it, '*' inverts it, others leave it) and, unless
// empty, the subscription date (MM-DD-YY) go into each drop file in a single write, so that a
// fault leaves every file with the whole old account or the whole new one.
struct AccountChange {
  std::uint16_t level = 0;
  std::string flagMask;
  std::string subDate;
};
void ChangeAccount(const AccountChange& change);
// The first drop file (its name as the logs show it) that ChangeAccount would write and the
// program may not: read-only, on a read-only filesystem, or in a directory where it cannot be
// replaced; empty when all may be written.
std::string UnwritableAccountFile();
// Minutes given to or taken from the caller: EXITINFO.BBS, line 12 of the DORINFO file and
// TimeLeft.
void AddMinutes(std::int16_t n);
void SubtractMinutes(std::int16_t n);

}  // namespace doorkit
