#pragma once
// The door's own state for the one call it handles.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/callback_config.h"

namespace door {

// Capacities of the phone numbers: as the drop file's numbers are kept, and as dialled.
inline constexpr std::size_t kPhoneNumberMax = 12;
inline constexpr std::size_t kCallbackNumberMax = 20;

struct DoorState {
  std::string ProgramNameText = " TELVER 1.00";  // 20
  bool QuitRequested = false;
  bool NoAreaCodeSwitch = false;  // /NOAC
  bool LocalSwitch = false;       // /L: recorded, nothing reads it
  bool DebugSwitch = false;       // /DEBUG
  bool NodeGiven = false;         // /N was on the command line
  std::string VoiceNumber;        // 12
  std::string DataNumber;         // 12
  std::string CallbackNumber;     // 20
  std::string ScreenedNumber;     // 20
  bool IsLocalCall = false;
  bool Reconnected = false;
  std::int16_t DialTry = 1;
  config::CallbackConfig Config;  // TELVER.CFG as read at the entry checks; never written back
  std::string UsersDir;           // 60: where USERS.BBS and the message base live
};

DoorState& Door();
void ResetDoor();

}  // namespace door
