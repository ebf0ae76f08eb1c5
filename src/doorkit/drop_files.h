#pragma once
// The drop-file reader and the operations that change the caller's account in the drop files.
#include <cstdint>
#include <string_view>

namespace doorkit {

void GetDorinfo(std::string_view node, std::string_view dir);
void SetUserFlag(int flag, int mode);
void ToggleUserFlag(int flag);
void SetSubscriptionDate(std::string_view date);
void SetSecurityLevel(std::uint16_t level);
void AddMinutes(std::int16_t n);
void SubtractMinutes(std::int16_t n);

}  // namespace doorkit
