#pragma once

namespace setup {

inline constexpr const char* kVersion = "1.00";

}  // namespace setup
