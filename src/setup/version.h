#pragma once

namespace setup {

// The version of the build, which the screens show.
inline constexpr const char* kVersion = ZQ_VERSION;

}  // namespace setup
