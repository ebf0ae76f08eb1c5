#pragma once
// The editor's entry buffers for the settings it does not edit in place (the YES/NO answers, the
// duplicate-check mode and the four flag entries), and the rules that turn a finished form into
// the record: upper case where the door compares in upper case, blanks trimmed from the modem
// string, a backslash ending the path, and every text cut to what its field holds.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/callback_config.h"

namespace config {

inline constexpr std::size_t kFlagEntryLength = 8;

struct FormEntries {
  // "YES" or "NO " as shown; any text as typed.
  std::string UseRaExtendedLog;
  std::string MakeLongDistance;
  std::string HangupAfterLd;
  std::string HangupAfterLocal;
  std::string AutoValidateEmsi;
  std::string LogOffTwit;
  std::string LockOutTwit;
  std::string AllowNumberChange;
  std::string MakeTwitList;
  std::string UpdateSecurity;
  std::uint8_t DuplicateCheckMode = 0;
  std::array<std::string, 4> Flags;  // sets A, B, C, D
};

// The entries as the form opens on a record.
FormEntries FormEntriesFrom(const CallbackConfig& config);
// Takes the finished entries and the fields edited in place into the record.
void TakeFormEntries(const FormEntries& entries, CallbackConfig& config);

std::string YesNoText(bool value);
// True for "YES" or "Y" in any case; anything else, "Y " and "YE" included, is false.
bool YesNoValue(std::string_view entry);
// NewFlags as four 8-character entries; positions behind the end of the mask read '?'.
std::array<std::string, 4> SplitFlagMask(std::string_view mask);
// The 32-character mask of four entries: each character upper case and kept when it is 'X', '?'
// or '*', '-' otherwise; an entry shorter than 8 characters leaves its missing flags unchanged.
std::string JoinFlagEntries(const std::array<std::string, 4>& entries);
std::string StoredDialPrefix(std::string_view entry);
std::string StoredModemInit(std::string_view entry);
// Upper case (ASCII letters only) with a backslash appended when missing, then cut to 60 (so a
// 60-character path keeps no backslash); an empty entry stays empty.
std::string StoredUsersBbsPath(std::string_view entry);

}  // namespace config
