/*
 * Pins the byte layout of the configuration record by comparing the encoder and decoder with bytes
 * laid out by hand. SampleConfig and SampleBytes describe the same record twice and must be
 * changed together, since both directions are tested against that pair. The other tests start from
 * a zero or default record and change a few fields, to check damaged lengths, overlong texts, odd
 * booleans, reserved bytes and the mapping between two booleans and one mode.
 */
#include "config/callback_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace config {
namespace {

// A record with every field set, and the bytes it must give: each field at its offset.
CallbackConfig SampleConfig() {
  CallbackConfig c;
  c.AutoValidateEmsi = true;
  c.MakeLongDistance = false;
  c.LogOffTwit = true;
  c.LockOutTwit = false;
  c.AllowNumberChange = true;
  c.MakeTwitList = true;
  c.UseRaExtendedLog = false;
  c.PhoneFormat = 1;
  c.UpdateSecurity = true;
  c.UsersBbsPath = "C:\\RA\\";
  c.RedialCount = 500;
  c.PasswordTries = 3;
  c.CarrierWaitSecs = 45;
  // Negative, to check a signed field: -2 is stored as FE FF, low byte first.
  c.RedialDelaySecs = -2;
  // Above 32767, so it comes back right only if the field is read as unsigned; 63999 is F9FF and
  // is stored as FF F9.
  c.ValidatedSecurity = 63999;
  c.LdSecurity = 0x1234;
  c.ExemptSecurity = 1;
  c.NewFlags = "X-?*";
  c.ModemInit = "ATZ|";
  c.BbsLocation = "Springfield, IL";
  c.DialPrefix = "ATDT";
  c.LdPrefix = "1-";
  c.AreaCode = "217";
  c.CheckDuplicates = true;
  c.HangupAfterLd = false;
  c.HangupAfterLocal = true;
  c.DupCheckUsersBbs = true;
  c.MessageBoard = 200;
  c.TwitSubDays = 1000;
  c.ValidatedSubDays = 7;
  c.LdSubDays = 0x0102;
  // Neighbouring bytes differ by 7, so a shift by one position fails the comparison. The cast
  // keeps the low byte: at i = 37 the value 260 becomes 4.
  for (std::size_t i = 0; i < c.Reserved.size(); ++i) c.Reserved[i] = static_cast<std::uint8_t>(i * 7 + 1);
  return c;
}

ConfigBytes SampleBytes() {
  ConfigBytes b{};
  auto put = [&](std::size_t offset, std::initializer_list<int> bytes) {
    for (int v : bytes) b[offset++] = static_cast<std::uint8_t>(v);
  };
  // A text is a length byte followed by its characters. The rest of the field stays zero, so the
  // encoder must leave zeros behind a short text too.
  auto text = [&](std::size_t offset, std::string_view s) {
    b[offset] = static_cast<std::uint8_t>(s.size());
    std::copy(s.begin(), s.end(), b.begin() + static_cast<std::ptrdiff_t>(offset) + 1);
  };
  // Seven booleans, then PhoneFormat at offset 7 and UpdateSecurity at 8.
  put(0, {1, 0, 1, 0, 1, 1, 0, 1, 1});
  text(9, "C:\\RA\\");
  put(70, {0xF4, 0x01, 3, 0, 45, 0, 0xFE, 0xFF, 0xFF, 0xF9, 0x34, 0x12, 1, 0});
  text(84, "X-?*");
  text(117, "ATZ|");
  text(153, "Springfield, IL");
  text(189, "ATDT");
  text(208, "1-");
  text(217, "217");
  put(221, {1, 0, 1, 1, 200, 0xE8, 0x03, 7, 0, 0x02, 0x01});
  for (std::size_t i = 0; i < kReservedSize; ++i) b[kReservedOffset + i] = static_cast<std::uint8_t>(i * 7 + 1);
  return b;
}

TEST(CallbackConfigTest, EncodesEveryFieldAtItsOffset) {
  const ConfigBytes expected = SampleBytes();
  const ConfigBytes actual = EncodeCallbackConfig(SampleConfig());
  for (std::size_t i = 0; i < kCallbackConfigSize; ++i) EXPECT_EQ(actual[i], expected[i]) << "byte " << i;
}

TEST(CallbackConfigTest, DecodesWhatItEncodes) { EXPECT_EQ(DecodeCallbackConfig(SampleBytes()), SampleConfig()); }

TEST(CallbackConfigTest, NewFileOfZerosGivesEverythingOffAndEmpty) {
  const CallbackConfig c = DecodeCallbackConfig(ConfigBytes{});
  EXPECT_EQ(c, CallbackConfig{});
  EXPECT_FALSE(c.AutoValidateEmsi);
  EXPECT_FALSE(c.MakeLongDistance);
  EXPECT_EQ(c.PhoneFormat, 0);
  EXPECT_EQ(DuplicateCheckModeOf(c), DuplicateCheckMode::kNone);
  EXPECT_EQ(c.MessageBoard, 0);
  EXPECT_EQ(c.RedialCount, 0);
  EXPECT_EQ(c.PasswordTries, 0);
  EXPECT_EQ(c.ModemInit, "");
  EXPECT_EQ(c.DialPrefix, "");
  EXPECT_EQ(c.NewFlags, "");
  EXPECT_EQ(c.ValidatedSubDays, 0);
  EXPECT_EQ(EncodeCallbackConfig(c), ConfigBytes{});
}

TEST(CallbackConfigTest, ReservedBytesSurviveAReadAndWrite) {
  ConfigBytes bytes{};
  // Every byte before the reserved area stays zero and encodes back to zero, so the comparison of
  // whole records below turns on the reserved bytes.
  for (std::size_t i = kReservedOffset; i < kCallbackConfigSize; ++i) bytes[i] = static_cast<std::uint8_t>(0xFF - i);
  EXPECT_EQ(EncodeCallbackConfig(DecodeCallbackConfig(bytes)), bytes);
}

TEST(CallbackConfigTest, DamagedLengthByteReadsTheFieldsCapacity) {
  ConfigBytes bytes{};
  // The length claims 200 characters where three follow; the decoder must stop at the capacity and
  // not run on into offset 221.
  bytes[217] = 200;  // AreaCode holds 3
  std::fill(bytes.begin() + 218, bytes.begin() + 221, '9');
  EXPECT_EQ(DecodeCallbackConfig(bytes).AreaCode, "999");
}

TEST(CallbackConfigTest, LongTextsAreCutToTheirFieldAndNeverSpillIntoTheNext) {
  CallbackConfig c;
  c.AreaCode = "12345";
  c.DialPrefix = std::string(30, 'D');
  const ConfigBytes bytes = EncodeCallbackConfig(c);
  EXPECT_EQ(bytes[217], 3);
  EXPECT_EQ(bytes[221], 0);  // CheckDuplicates behind AreaCode
  // The field spans offsets 189 to 207, one length byte and 18 characters, so the 30 given must be
  // cut before 208.
  EXPECT_EQ(bytes[189], 18);
  EXPECT_EQ(bytes[208], 0);  // LdPrefix behind DialPrefix
}

TEST(CallbackConfigTest, NonzeroBooleanByteReadsTrueAndIsWrittenAsOne) {
  ConfigBytes bytes{};
  bytes[0] = 2;
  const CallbackConfig c = DecodeCallbackConfig(bytes);
  EXPECT_TRUE(c.AutoValidateEmsi);
  // Encoding turns any true value into 1, so a record with such a byte does not come back byte for
  // byte.
  EXPECT_EQ(EncodeCallbackConfig(c)[0], 1);
}

TEST(CallbackConfigTest, DuplicateCheckModeFromBothBytes) {
  struct Case {
    bool check, usersBbs;
    DuplicateCheckMode mode;
  };
  // The second boolean counts only when the first is set, so false with true still gives kNone.
  for (const Case& t : {Case{false, false, DuplicateCheckMode::kNone}, Case{true, false, DuplicateCheckMode::kTelverOk},
                        Case{true, true, DuplicateCheckMode::kUsersBbs},
                        Case{false, true, DuplicateCheckMode::kNone}}) {
    CallbackConfig c;
    c.CheckDuplicates = t.check;
    c.DupCheckUsersBbs = t.usersBbs;
    EXPECT_EQ(DuplicateCheckModeOf(c), t.mode) << t.check << t.usersBbs;
  }
}

TEST(CallbackConfigTest, DuplicateCheckModeToBothBytes) {
  struct Case {
    DuplicateCheckMode mode;
    bool check, usersBbs;
  };
  for (const Case& t : {Case{DuplicateCheckMode::kNone, false, false}, Case{DuplicateCheckMode::kTelverOk, true, false},
                        Case{DuplicateCheckMode::kUsersBbs, true, true}}) {
    CallbackConfig c;
    c.DupCheckUsersBbs = true;  // a stray byte that mode 0 and 1 must clear
    SetDuplicateCheckMode(c, t.mode);
    EXPECT_EQ(c.CheckDuplicates, t.check);
    EXPECT_EQ(c.DupCheckUsersBbs, t.usersBbs);
  }
}

}  // namespace
}  // namespace config
