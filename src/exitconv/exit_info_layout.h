#pragma once
// The four layouts in which bulletin boards write EXITINFO.BBS, told apart by size, and the
// conversions of the three older ones to the RemoteAccess 2.00 record and back.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "exitconv/exit_info_rec.h"
#include "platform/files.h"

namespace exitconv {

enum class ExitInfoLayout { kQuickBbs275, kQuickBbs276, kRemoteAccess110, kRemoteAccess200 };

inline constexpr ExitInfoLayout kOlderLayouts[] = {ExitInfoLayout::kRemoteAccess110, ExitInfoLayout::kQuickBbs275,
                                                   ExitInfoLayout::kQuickBbs276};

// 644, 702, 1493 or 2363 bytes.
std::size_t RecordSize(ExitInfoLayout layout);
// The layout of a file of that size, or nothing for any other size.
std::optional<ExitInfoLayout> LayoutOfSize(std::int64_t size);

// The RemoteAccess 2.00 record built from a record of an older layout: zeros, then every field
// the older layout has. Plain-text passwords become the CRC of their upper-case form.
ExitInfoRec ConvertToExitInfo(ExitInfoLayout layout, platform::ByteSpan old);

// The older layout's record rebuilt from the record the bulletin board wrote (saved) with the
// fields of current written over it. Passwords and every byte the mapping does not name come
// back from saved unchanged.
platform::Bytes ConvertFromExitInfo(ExitInfoLayout layout, platform::ByteSpan saved, const ExitInfoRec& current);

}  // namespace exitconv
