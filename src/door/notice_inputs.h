#pragma once
// Stand-in until the door's configuration copy and the shared-file append land: the few calls the
// notices make into them, declared as those modules will offer them.
#include <cstdint>
#include <string>
#include <string_view>

namespace door {

// The settings of TELVER.CFG that the notices read.
struct NoticeSettings {
  std::uint8_t MessageBoard = 0;  // 0: post nothing
  std::int16_t TwitSubDays = 0;   // 0: leave the subscription date
  std::string UsersBbsPath;       // the message base's directory
};
NoticeSettings& Settings();

// Appends line + CR LF to the shared text file name under a region lock.
void AppendShared(std::string_view name, std::string_view line);

}  // namespace door
