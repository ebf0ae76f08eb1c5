#pragma once
// Stand-in until the door's configuration copy lands: the settings the notices read from it.
#include <cstdint>
#include <string>

namespace door {

// The settings of TELVER.CFG that the notices read.
struct NoticeSettings {
  std::uint8_t MessageBoard = 0;  // 0: post nothing
  std::int16_t TwitSubDays = 0;   // 0: leave the subscription date
  std::string UsersBbsPath;       // the message base's directory
};
NoticeSettings& Settings();

}  // namespace door
