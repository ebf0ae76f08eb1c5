#include "config/callback_config.h"

#include <algorithm>
#include <type_traits>
#include <variant>

#include "platform/byte_record.h"

namespace config {
namespace {

// One field of the record: where it lives and which member holds it. A text takes its length
// byte plus its capacity; the other widths follow from the member's type.
struct FieldLayout {
  using Member = std::variant<bool CallbackConfig::*, std::uint8_t CallbackConfig::*, std::int16_t CallbackConfig::*,
                              std::uint16_t CallbackConfig::*, std::string CallbackConfig::*>;
  std::size_t offset;
  Member member;
  std::size_t capacity = 0;  // texts only

  constexpr std::size_t Width() const {
    switch (member.index()) {
      case 0:
      case 1: return 1;
      case 2:
      case 3: return 2;
      default: return 1 + capacity;
    }
  }
};

using C = CallbackConfig;

// offset  width  field
constexpr FieldLayout kLayout[] = {
    {0, &C::AutoValidateEmsi},                   //   0     1  boolean
    {1, &C::MakeLongDistance},                   //   1     1  boolean
    {2, &C::LogOffTwit},                         //   2     1  boolean
    {3, &C::LockOutTwit},                        //   3     1  boolean
    {4, &C::AllowNumberChange},                  //   4     1  boolean
    {5, &C::MakeTwitList},                       //   5     1  boolean
    {6, &C::UseRaExtendedLog},                   //   6     1  boolean
    {7, &C::PhoneFormat},                        //   7     1  unsigned 8-bit
    {8, &C::UpdateSecurity},                     //   8     1  boolean
    {9, &C::UsersBbsPath, kUsersBbsPathMax},     //   9    61  counted string
    {70, &C::RedialCount},                       //  70     2  signed 16-bit
    {72, &C::PasswordTries},                     //  72     2  signed 16-bit
    {74, &C::CarrierWaitSecs},                   //  74     2  signed 16-bit
    {76, &C::RedialDelaySecs},                   //  76     2  signed 16-bit
    {78, &C::ValidatedSecurity},                 //  78     2  unsigned 16-bit
    {80, &C::LdSecurity},                        //  80     2  unsigned 16-bit
    {82, &C::ExemptSecurity},                    //  82     2  unsigned 16-bit
    {84, &C::NewFlags, kNewFlagsMax},            //  84    33  counted string
    {117, &C::ModemInit, kModemInitMax},         // 117    36  counted string
    {153, &C::BbsLocation, kBbsLocationMax},     // 153    36  counted string
    {189, &C::DialPrefix, kDialPrefixMax},       // 189    19  counted string
    {208, &C::LdPrefix, kLdPrefixMax},           // 208     9  counted string
    {217, &C::AreaCode, kAreaCodeMax},           // 217     4  counted string
    {221, &C::CheckDuplicates},                  // 221     1  boolean
    {222, &C::HangupAfterLd},                    // 222     1  boolean
    {223, &C::HangupAfterLocal},                 // 223     1  boolean
    {224, &C::DupCheckUsersBbs},                 // 224     1  boolean
    {225, &C::MessageBoard},                     // 225     1  unsigned 8-bit
    {226, &C::TwitSubDays},                      // 226     2  signed 16-bit
    {228, &C::ValidatedSubDays},                 // 228     2  signed 16-bit
    {230, &C::LdSubDays},                        // 230     2  signed 16-bit
};                                               // 232   268  reserved

// The fields follow each other without a gap and end where the reserved bytes begin.
constexpr bool LayoutIsContiguous() {
  std::size_t next = 0;
  for (const FieldLayout& field : kLayout) {
    if (field.offset != next) return false;
    next += field.Width();
  }
  return next == kReservedOffset;
}
static_assert(LayoutIsContiguous());
static_assert(kReservedOffset + kReservedSize == 500);

}  // namespace

CallbackConfig DecodeCallbackConfig(std::span<const std::uint8_t, kCallbackConfigSize> bytes) {
  const platform::ByteReader in(bytes);
  CallbackConfig config;
  for (const FieldLayout& field : kLayout) {
    std::visit(
        [&](auto member) {
          auto& value = config.*member;
          using T = std::remove_reference_t<decltype(value)>;
          if constexpr (std::is_same_v<T, bool>) value = in.Get(platform::NumberField<std::uint8_t>{field.offset}) != 0;
          else if constexpr (std::is_same_v<T, std::string>) value = in.Get(platform::StringField{field.offset, field.capacity});
          else value = in.Get(platform::NumberField<T>{field.offset});
        },
        field.member);
  }
  std::copy_n(bytes.begin() + kReservedOffset, kReservedSize, config.Reserved.begin());
  return config;
}

ConfigBytes EncodeCallbackConfig(const CallbackConfig& config) {
  ConfigBytes bytes{};
  platform::ByteWriter out(bytes);
  for (const FieldLayout& field : kLayout) {
    std::visit(
        [&](auto member) {
          const auto& value = config.*member;
          using T = std::remove_cvref_t<decltype(value)>;
          if constexpr (std::is_same_v<T, bool>) out.Set(platform::NumberField<std::uint8_t>{field.offset}, value ? 1 : 0);
          else if constexpr (std::is_same_v<T, std::string>) out.Set(platform::StringField{field.offset, field.capacity}, value);
          else out.Set(platform::NumberField<T>{field.offset}, value);
        },
        field.member);
  }
  std::copy(config.Reserved.begin(), config.Reserved.end(), bytes.begin() + kReservedOffset);
  return bytes;
}

DuplicateCheckMode DuplicateCheckModeOf(const CallbackConfig& config) {
  if (!config.CheckDuplicates) return DuplicateCheckMode::kNone;
  return config.DupCheckUsersBbs ? DuplicateCheckMode::kUsersBbs : DuplicateCheckMode::kTelverOk;
}

void SetDuplicateCheckMode(CallbackConfig& config, DuplicateCheckMode mode) {
  config.CheckDuplicates = mode != DuplicateCheckMode::kNone;
  config.DupCheckUsersBbs = mode == DuplicateCheckMode::kUsersBbs;
}

}  // namespace config
