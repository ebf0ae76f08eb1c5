#pragma once
// The TELVER.CFG record: every setting of the callback door in one fixed record of 500 bytes,
// written whole by the editor and read once by the door. Booleans are one byte (0 or 1), numbers
// little-endian, texts counted strings; bytes 232..499 are reserved and carried through unchanged.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace config {

inline constexpr std::size_t kCallbackConfigSize = 500;
inline constexpr std::size_t kReservedOffset = 232;
inline constexpr std::size_t kReservedSize = kCallbackConfigSize - kReservedOffset;

using ConfigBytes = std::array<std::uint8_t, kCallbackConfigSize>;

// Capacities of the counted strings.
inline constexpr std::size_t kUsersBbsPathMax = 60;
inline constexpr std::size_t kNewFlagsMax = 32;
inline constexpr std::size_t kModemInitMax = 35;
inline constexpr std::size_t kBbsLocationMax = 35;
inline constexpr std::size_t kDialPrefixMax = 18;
inline constexpr std::size_t kLdPrefixMax = 8;
inline constexpr std::size_t kAreaCodeMax = 3;

struct CallbackConfig {
  bool AutoValidateEmsi = false;
  bool MakeLongDistance = false;
  bool LogOffTwit = false;
  bool LockOutTwit = false;
  bool AllowNumberChange = false;
  bool MakeTwitList = false;      // stored for the sysop; the door does not consult it
  bool UseRaExtendedLog = false;  // stored for the sysop; the door does not consult it
  std::uint8_t PhoneFormat = 0;   // 0 USA "(###)###-####", nonzero European "+##########"
  bool UpdateSecurity = false;
  std::string UsersBbsPath;  // upper case, ends in a backslash
  std::int16_t RedialCount = 0;
  std::int16_t PasswordTries = 0;
  std::int16_t CarrierWaitSecs = 0;
  std::int16_t RedialDelaySecs = 0;
  std::uint16_t ValidatedSecurity = 0;
  std::uint16_t LdSecurity = 0;
  std::uint16_t ExemptSecurity = 0;  // stored for the sysop; the door does not consult it
  std::string NewFlags;              // the FlagMask applied after a successful callback
  std::string ModemInit;             // '|' stands for a carriage return
  std::string BbsLocation;
  std::string DialPrefix;
  std::string LdPrefix;
  std::string AreaCode;
  bool CheckDuplicates = false;
  bool HangupAfterLd = false;
  bool HangupAfterLocal = false;
  bool DupCheckUsersBbs = false;  // with CheckDuplicates: USERS.BBS (true) or TELVER.OK (false)
  std::uint8_t MessageBoard = 0;  // 0 = post no messages
  std::int16_t TwitSubDays = 0;   // 0 = leave the subscription date unchanged
  std::int16_t ValidatedSubDays = 0;
  std::int16_t LdSubDays = 0;
  std::array<std::uint8_t, kReservedSize> Reserved{};

  bool operator==(const CallbackConfig&) const = default;
};

// Reads a record from the first 500 bytes (a longer span's tail is ignored). A boolean byte other
// than 0 reads as true; a length byte beyond its field's capacity reads the full capacity.
CallbackConfig DecodeCallbackConfig(std::span<const std::uint8_t, kCallbackConfigSize> bytes);
// The 500 bytes of a record; texts longer than their field are cut, bytes behind a text are 0.
ConfigBytes EncodeCallbackConfig(const CallbackConfig& config);

// The ranges the editor enforces on the numbers.
struct Range {
  int lowest;
  int highest;
};
inline constexpr Range kPhoneFormatRange{0, 1};
inline constexpr Range kDuplicateCheckModeRange{0, 2};
inline constexpr Range kMessageBoardRange{0, 200};
inline constexpr Range kRedialCountRange{0, 500};
inline constexpr Range kPasswordTriesRange{0, 99};
inline constexpr Range kSecondsRange{0, 9999};  // CarrierWaitSecs, RedialDelaySecs
inline constexpr Range kSecurityRange{0, 63999};
inline constexpr Range kSubDaysRange{0, 1000};

// CheckDuplicates and DupCheckUsersBbs as the one setting the editor shows.
enum class DuplicateCheckMode : std::uint8_t { kNone = 0, kTelverOk = 1, kUsersBbs = 2 };
// 2 when both bytes are set, 1 when only CheckDuplicates is, else 0.
DuplicateCheckMode DuplicateCheckModeOf(const CallbackConfig& config);
void SetDuplicateCheckMode(CallbackConfig& config, DuplicateCheckMode mode);

}  // namespace config
