/*
 * Translates between the stored record and what the editor's form shows. Opening a form fills the
 * entries from the record; finishing it writes them back through the same binding table and
 * normalises the texts that were edited in the record itself. The flag mask is split into four
 * entries on the way out and joined again on the way in, with '?' filling the gaps.
 */
#include "config/form_entries.h"

#include <algorithm>

#include "platform/ascii.h"

namespace config {

using platform::Cut;
using platform::UpCase;
using platform::UpperStr;

namespace {

// Each YES/NO entry with the boolean it edits.
struct YesNoBinding {
  std::string FormEntries::*entry;
  bool CallbackConfig::*value;
};

// Both directions loop over this table, so a YES/NO setting without a row here is neither shown
// nor saved.
constexpr YesNoBinding kYesNoBindings[] = {
    {&FormEntries::UseRaExtendedLog, &CallbackConfig::UseRaExtendedLog},
    {&FormEntries::MakeLongDistance, &CallbackConfig::MakeLongDistance},
    {&FormEntries::HangupAfterLd, &CallbackConfig::HangupAfterLd},
    {&FormEntries::HangupAfterLocal, &CallbackConfig::HangupAfterLocal},
    {&FormEntries::AutoValidateEmsi, &CallbackConfig::AutoValidateEmsi},
    {&FormEntries::LogOffTwit, &CallbackConfig::LogOffTwit},
    {&FormEntries::LockOutTwit, &CallbackConfig::LockOutTwit},
    {&FormEntries::AllowNumberChange, &CallbackConfig::AllowNumberChange},
    {&FormEntries::MakeTwitList, &CallbackConfig::MakeTwitList},
    {&FormEntries::UpdateSecurity, &CallbackConfig::UpdateSecurity},
};

}  // namespace

// The blank after NO gives both answers the same width of three.
std::string YesNoText(bool value) { return value ? "YES" : "NO "; }

bool YesNoValue(std::string_view entry) {
  const std::string upper = UpperStr(entry);
  return upper == "YES" || upper == "Y";
}

std::array<std::string, 4> SplitFlagMask(std::string_view mask) {
  std::array<std::string, 4> entries;
  for (std::size_t set = 0; set < entries.size(); ++set) {
    // The start is held to the mask's length because substr throws beyond it. A 10-character mask
    // gives starts 0, 8, 10 and 10: the second entry gets two characters and six '?', the last two
    // only '?'.
    const std::size_t start = std::min(set * kFlagEntryLength, mask.size());
    entries[set] = std::string(mask.substr(start, kFlagEntryLength));
    entries[set].resize(kFlagEntryLength, '?');
  }
  return entries;
}

std::string JoinFlagEntries(const std::array<std::string, 4>& entries) {
  std::string mask;
  for (const std::string& entry : entries) {
    std::string padded = Cut(entry, kFlagEntryLength);
    // Padding comes before the mapping below, so a missing position stays '?' and changes no flag,
    // while a typed blank becomes '-' and clears one.
    padded.resize(kFlagEntryLength, '?');
    for (char c : padded) {
      const char upper = UpCase(c);
      mask.push_back(upper == 'X' || upper == '?' || upper == '*' ? upper : '-');
    }
  }
  return mask;
}

std::string StoredDialPrefix(std::string_view entry) { return Cut(UpperStr(entry), kDialPrefixMax); }

std::string StoredModemInit(std::string_view entry) {
  const std::size_t first = entry.find_first_not_of(' ');
  // An entry of blanks only has no first character to cut from, so it ends here as an empty text.
  if (first == std::string_view::npos) return "";
  const std::size_t last = entry.find_last_not_of(' ');
  // Trimming before the cut keeps outer blanks from using up the field's capacity.
  return Cut(UpperStr(entry.substr(first, last - first + 1)), kModemInitMax);
}

std::string StoredUsersBbsPath(std::string_view entry) {
  std::string path = UpperStr(entry);
  if (!path.empty() && path.back() != '\\') path.push_back('\\');
  return Cut(path, kUsersBbsPathMax);
}

FormEntries FormEntriesFrom(const CallbackConfig& config) {
  FormEntries entries;
  for (const YesNoBinding& binding : kYesNoBindings) entries.*binding.entry = YesNoText(config.*binding.value);
  entries.DuplicateCheckMode = static_cast<std::uint8_t>(DuplicateCheckModeOf(config));
  entries.Flags = SplitFlagMask(config.NewFlags);
  return entries;
}

void TakeFormEntries(const FormEntries& entries, CallbackConfig& config) {
  config.NewFlags = JoinFlagEntries(entries.Flags);
  config.DialPrefix = StoredDialPrefix(config.DialPrefix);
  config.ModemInit = StoredModemInit(config.ModemInit);
  config.UsersBbsPath = StoredUsersBbsPath(config.UsersBbsPath);
  for (const YesNoBinding& binding : kYesNoBindings) config.*binding.value = YesNoValue(entries.*binding.entry);
  SetDuplicateCheckMode(config, static_cast<DuplicateCheckMode>(entries.DuplicateCheckMode));
  // Stored as entered, but its form field is wider than the record's text.
  config.BbsLocation = Cut(config.BbsLocation, kBbsLocationMax);
}

}  // namespace config
