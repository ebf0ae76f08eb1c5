#pragma once
// The EXITINFO.BBS record in the RemoteAccess 2.00 layout (2363 bytes), the one drop-file layout
// that the door and the kit work with.
#include <array>
#include <cstddef>
#include <cstdint>

namespace exitconv {

inline constexpr std::size_t kExitInfoSize = 2363;

struct ExitInfoRec {
  std::array<std::uint8_t, kExitInfoSize> bytes{};
};

}  // namespace exitconv
