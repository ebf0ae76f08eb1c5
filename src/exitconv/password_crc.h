#pragma once
// The CRC-32 under which EXITINFO.BBS keeps the caller's passwords.
#include <cstdint>
#include <string_view>

namespace exitconv {

// CRC-32 with the reflected table of polynomial EDB88320h, start value FFFFFFFFh and no final
// inversion, over the characters as given (an empty password gives FFFFFFFFh).
std::uint32_t PasswordCrc(std::string_view password);

}  // namespace exitconv
