/*
 * Checks ExitInfoRec against byte offsets written out as literals. Fields are set through their
 * descriptors and looked up in the raw bytes, or raw bytes go in through FromBytes and are read
 * with Get. A wrong offset shared by Set and Get would go unnoticed in a plain round trip, but not
 * here. The last test pins down the form of PasswordCrc.
 */
#include "exitconv/exit_info_rec.h"

#include <gtest/gtest.h>

#include "exitconv/password_crc.h"
#include "platform/run_error.h"

namespace exitconv {
namespace {

using R = ExitInfoRec;

TEST(ExitInfoRec, NumbersAreLittleEndianAtTheirOffsets) {
  R rec;
  rec.Set(R::kSecurityLevel, 300);
  rec.Set(R::kCredit, 0x11223344);
  rec.Set(R::kTodayKb, -5);
  rec.Set(R::kTimeUsed, -2);
  rec.Set(R::kTotalCalls, 0x01020304);
  const auto b = rec.Bytes();
  // 300 is 0x012C, so 0x2C comes first. The negative values are in two's complement: -5 fills four
  // bytes as 0xFFFFFFFB, -2 two bytes as 0xFFFE.
  EXPECT_EQ(b[691], 0x2C);
  EXPECT_EQ(b[692], 0x01);
  EXPECT_EQ((std::array{b[681], b[682], b[683], b[684]}), (std::array<std::uint8_t, 4>{0x44, 0x33, 0x22, 0x11}));
  EXPECT_EQ((std::array{b[717], b[718], b[719], b[720]}), (std::array<std::uint8_t, 4>{0xFB, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(b[721], 0xFE);
  EXPECT_EQ(b[722], 0xFF);
  EXPECT_EQ(b[2], 0x04);
  EXPECT_EQ(b[5], 0x01);
  EXPECT_EQ(rec.Get(R::kTodayKb), -5);
  EXPECT_EQ(rec.Get(R::kTimeUsed), -2);
  EXPECT_EQ(rec.Get(R::kSecurityLevel), 300);
}

TEST(ExitInfoRec, CountedStringsAreCutAndClampedToTheirField) {
  R rec;
  rec.Set(R::kDataPhone, "555-123-4567-89012");  // 18 characters into a field of 15
  EXPECT_EQ(rec.Get(R::kDataPhone), "555-123-4567-89");
  EXPECT_EQ(rec.Bytes()[628], 15);
  EXPECT_EQ(rec.Bytes()[644], 0) << "the next field is untouched";

  // A damaged length byte never reads beyond its field.
  std::array<std::uint8_t, R::kSize> raw{};
  // The length claims 200 for a field of 35. The 'a's run one byte too far on purpose, then 277,
  // the next field's length byte, gets its own value; Get has to stop after 35.
  raw[241] = 200;
  for (int i = 0; i < 36; ++i) raw[242 + static_cast<std::size_t>(i)] = 'a';
  raw[277] = 3;
  const R damaged = R::FromBytes(raw);
  EXPECT_EQ(damaged.Get(R::kUserName), std::string(35, 'a'));
  // The last field of the record: a length of 255 stays within the record.
  raw[2182] = 255;
  EXPECT_EQ(R::FromBytes(raw).Get(R::kPageReason).size(), 80u);
}

TEST(ExitInfoRec, WritingAStringLeavesTheBytesBehindItAlone) {
  std::array<std::uint8_t, R::kSize> raw{};
  raw[1146] = 8;
  for (int i = 0; i < 8; ++i) raw[1147 + static_cast<std::size_t>(i)] = 'x';
  R rec = R::FromBytes(raw);
  rec.Set(R::kSubDate, "01-02");
  EXPECT_EQ(rec.Get(R::kSubDate), "01-02");
  // The five new characters fill 1147 to 1151, so 1152 is the first byte that must keep its old
  // content.
  EXPECT_EQ(rec.Bytes()[1152], 'x');
}

// Flag sets count from 0; areas, menu entries and EMSI strings count from 1. Area 200 thus lies at
// 728 + 2 * 199 = 1126.
TEST(ExitInfoRec, IndexedFieldsAndFlagSets) {
  R rec;
  rec.Set(R::FlagSet(0), 0x81);
  rec.Set(R::FlagSet(3), 0x80);
  rec.Set(R::CombinedArea(1), 0x0102);
  rec.Set(R::CombinedArea(200), 0xBEEF);
  rec.Set(R::MenuStackEntry(50), "LASTMENU");
  rec.Set(R::EmsiString(5), "software");
  const auto b = rec.Bytes();
  EXPECT_EQ(b[677], 0x81);  // flags A1 and A8
  EXPECT_EQ(b[680], 0x80);
  EXPECT_EQ(b[728], 0x02);
  EXPECT_EQ(b[1126], 0xEF);
  EXPECT_EQ(b[1761], 8);  // 1320 + 49 * 9
  EXPECT_EQ(b[2138], 8);  // 1974 + 4 * 41
  EXPECT_EQ(rec.Get(R::MenuStackEntry(50)), "LASTMENU");
}

TEST(ExitInfoRec, FromBytesNeedsAWholeRecord) {
  const platform::Bytes shortRecord(R::kSize - 1, 0);
  EXPECT_THROW(R::FromBytes(shortRecord), platform::RunTimeError);
  // A longer input is accepted, and only its first kSize bytes are used.
  platform::Bytes longer(R::kSize + 10, 7);
  EXPECT_EQ(R::FromBytes(longer).Bytes()[R::kSize - 1], 7);
}

TEST(PasswordCrc, ReflectedTableWithoutFinalInversion) {
  EXPECT_EQ(PasswordCrc(""), 0xFFFFFFFFu);
  // The usual CRC-32 check value of "123456789" is CBF43926h after the final inversion.
  EXPECT_EQ(PasswordCrc("123456789"), ~0xCBF43926u);
  // The CRC itself tells upper case from lower, so a password has to be put in upper case before
  // it is computed.
  EXPECT_NE(PasswordCrc("SECRET"), PasswordCrc("secret"));
}

}  // namespace
}  // namespace exitconv
