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

// The number the door calls back, kept in the parts it is made of, so that its text is built from
// them and the caller's own part is known without taking the text apart.
struct CallbackNumberParts {
  std::string chosen{};             // the caller's number as the number dialogue took it
  std::size_t areaCodeLeftOut = 0;  // front characters of chosen the call leaves out: the board's
                                    // own area code and the separator after it
  std::string prefix{};             // the dial prefix of the TELVER.LOC line of a local call, or
                                    // LdPrefix of a long-distance call

  // The caller's part as it is dialled: chosen without the area code left out, as far as it fits
  // behind the prefix.
  std::string CallersPart() const;
  // The prefix and the caller's part, at most 20 characters: what the caller is asked about, what
  // is logged and listed, and what is dialled behind DialPrefix.
  std::string Text() const;
};

// What the modem may be doing while the door talks to it itself, which decides what leaving it
// on hook takes: nothing (the board's call before the callback, the called-back caller after
// CONNECT, or an ATH0 it answered), the ATH0 of a modem in command mode (perhaps off hook), or the
// escape to command mode first (the first call being hung up, a dial that may connect).
enum class ModemState { kNotOurs, kOnHook, kCommandMode, kMayBeOnline };

struct DoorState {
  std::string ProgramNameText = " TELVER 1.00";  // 20
  bool QuitRequested = false;
  bool NoAreaCodeSwitch = false;  // /NOAC
  bool LocalSwitch = false;       // /L: recorded, nothing reads it
  bool DebugSwitch = false;       // /DEBUG
  bool NodeGiven = false;         // /N was on the command line
  std::string VoiceNumber;        // 12
  std::string DataNumber;         // 12
  CallbackNumberParts CallbackNumber;
  std::string ScreenedNumber;     // 20
  bool IsLocalCall = false;
  bool Reconnected = false;
  bool UpgradeWritten = false;    // the caller's raised access is in the drop files
  std::int16_t DialTry = 1;
  ModemState Modem = ModemState::kNotOurs;
  config::CallbackConfig Config;  // TELVER.CFG as read at the entry checks; never written back
  std::string UsersDir;           // 60: where USERS.BBS and the message base live
};

DoorState& Door();
void ResetDoor();

}  // namespace door
