// The conversions checked against the byte offsets of each layout written out here by hand, with
// fixtures that give every mapped field a distinct value and fill every other byte with garbage.
#include "exitconv/exit_info_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exitconv/password_crc.h"
#include "platform/run_error.h"

namespace exitconv {
namespace {

using R = ExitInfoRec;

// The signed kinds matter only when a value is widened. A kString is a length byte followed by its
// characters; a kRaw block is copied byte for byte.
enum class Kind { kByte, kWord, kSignedWord, kLong, kSignedLong, kString, kRaw };
// Numbers take their width from the kind and leave size at 0. A string fills size + 1 bytes, since
// size does not count the length byte.
struct Cell {
  std::size_t offset;
  Kind kind;
  std::size_t size = 0;  // maximum characters of a string, width of a raw block
};
// The same field in an ExitInfoRec (ra) and in the older file (old). The two number cells of a row
// may differ in width, and strings may differ in maximum length.
struct Row {
  Cell ra;
  Cell old;
};

// Short builders, so that the tables below read as pairs of offsets. S(241, 35), for instance,
// covers bytes 241 to 276, and the next cell begins at 277.
constexpr Cell B(std::size_t o) { return {o, Kind::kByte}; }
constexpr Cell W(std::size_t o) { return {o, Kind::kWord}; }
constexpr Cell SW(std::size_t o) { return {o, Kind::kSignedWord}; }
constexpr Cell L(std::size_t o) { return {o, Kind::kLong}; }
constexpr Cell SL(std::size_t o) { return {o, Kind::kSignedLong}; }
constexpr Cell S(std::size_t o, std::size_t max) { return {o, Kind::kString, max}; }
constexpr Cell Raw(std::size_t o, std::size_t n) { return {o, Kind::kRaw, n}; }

// The default stands for the two long kinds. Strings and raw blocks must not be passed in; the
// callers branch them off first.
std::size_t WidthOf(Kind kind) {
  switch (kind) {
    case Kind::kByte: return 1;
    case Kind::kWord: case Kind::kSignedWord: return 2;
    default: return 4;
  }
}
bool IsSigned(Kind kind) { return kind == Kind::kSignedWord || kind == Kind::kSignedLong; }

// Rows that hold for all three older layouts. {L(681), W(365)} is a field of four bytes in the
// record and two in the file; {S(628, 15), S(319, 12)} is a string that loses up to three
// characters on the way back.
std::vector<Row> CommonRows() {
  return {
      {W(0), W(0)},         {Raw(170, 71), Raw(170, 71)}, {S(241, 35), S(241, 35)}, {S(277, 25), S(277, 25)},
      {S(628, 15), S(319, 12)}, {S(644, 15), S(332, 12)}, {S(660, 5), S(345, 5)},   {S(666, 8), S(351, 8)},
      {B(675), B(360)},     {Raw(677, 4), Raw(361, 4)},   {L(681), W(365)},         {L(685), W(367)},
      {W(689), W(369)},     {W(691), W(373)},             {L(693), W(371)},         {L(697), W(375)},
      {L(701), W(377)},     {L(705), W(379)},             {L(709), W(381)},         {L(713), W(383)},
      {SL(717), SW(385)},   {SW(721), W(387)},            {W(723), W(389)},         {B(1276), B(418)},
      {B(1277), B(419)},    {S(1278, 5), S(420, 5)},      {S(1284, 8), S(426, 8)},  {W(1293), W(435)},
      {L(1295), L(437)},    {SW(1299), W(445)},           {W(1301), W(447)},        {W(1303), W(449)},
      {W(1305), W(451)},
  };
}

// The common rows plus those at offsets where this layout differs from the QuickBBS ones. Order
// matters only because a row's index picks its test value.
std::vector<Row> Ra110Rows() {
  std::vector<Row> rows = CommonRows();
  const std::vector<Row> own = {
      {Raw(2, 168), Raw(2, 168)},   {S(507, 35), S(929, 35)},    {S(543, 80), S(965, 80)},
      {B(676), B(392)},             {B(725), B(391)},            {W(726), B(393)},
      {S(1128, 8), S(1046, 8)},     {S(1137, 8), S(1080, 8)},    {S(1146, 8), S(1089, 8)},
      {B(1155), B(1098)},           {B(1156), B(1101)},          {B(1157), B(1102)},
      {S(1158, 35), S(1103, 35)},   {W(1194), B(1099)},          {W(1196), B(1100)},
      {Raw(1257, 19), Raw(399, 19)}, {S(1307, 5), S(453, 5)},    {B(1317), B(475)},
      {SW(1318), W(476)},           {B(1770), B(928)},           {B(1971), B(1182)},
      {B(1972), B(1183)},           {B(1973), B(1184)},          {Raw(2179, 3), Raw(1390, 3)},
  };
  rows.insert(rows.end(), own.begin(), own.end());
  // The repeated fields: 25 words against single bytes at 1055 to 1079, 50 strings of 8 characters
  // with a stride of 9, and 5 strings of 40 characters with a stride of 41. The extra byte in each
  // stride is the length byte.
  for (std::size_t i = 0; i < 25; ++i) rows.push_back({W(728 + 2 * i), B(1055 + i)});
  for (std::size_t i = 0; i < 50; ++i) rows.push_back({S(1320 + 9 * i, 8), S(478 + 9 * i, 8)});
  for (std::size_t i = 0; i < 5; ++i) rows.push_back({S(1974 + 41 * i, 40), S(1185 + 41 * i, 40)});
  return rows;
}

// QuickBBS rows without the alias, which is a copy of the name.
std::vector<Row> QuickBbsRows(bool v276) {
  std::vector<Row> rows = CommonRows();
  rows.push_back({B(1317), B(453)});
  rows.push_back({B(1770), B(454)});
  // Only 21 entries fit: the last begins at 455 + 9 * 20 = 635 and ends at 643, the last byte of
  // the 644-byte file.
  for (std::size_t i = 0; i < 21; ++i) rows.push_back({S(1320 + 9 * i, 8), S(455 + 9 * i, 8)});
  if (v276) {
    rows.push_back({B(1971), B(650)});
    // The string takes bytes 651 to 699, which leaves 700 and 701 without a row.
    rows.push_back({S(2182, 80), S(651, 48)});
  }
  return rows;
}

// Low byte first, and bits above the width are dropped, so this is also how the expected values
// are narrowed: 70000 in two bytes leaves 4464.
void PutNumber(platform::Bytes& bytes, std::size_t offset, std::size_t width, std::uint32_t value) {
  for (std::size_t i = 0; i < width; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}
std::uint32_t GetNumber(const platform::Bytes& bytes, std::size_t offset, std::size_t width) {
  std::uint32_t value = 0;
  // The test comes before the decrement, so the unsigned index ends at 0 without wrapping. The
  // result is widened with zeros; sign extension is left to Expect.
  for (std::size_t i = width; i-- > 0;) value = (value << 8) | bytes[offset + i];
  return value;
}
// Writes the length byte and the characters only; older bytes behind them stay. The text must fit
// the field, as nothing is checked here.
void PutString(platform::Bytes& bytes, std::size_t offset, const std::string& text) {
  bytes[offset] = static_cast<std::uint8_t>(text.size());
  std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset) + 1);
}

// A distinct value for row k in the cell's own form: numbers with their top bit set (so widening
// with zeros and with the sign differ), strings as long as the field allows.
void PutDistinct(platform::Bytes& bytes, const Cell& cell, std::size_t k) {
  const auto n = static_cast<std::uint32_t>(k);
  switch (cell.kind) {
    case Kind::kString: {
      // Row 12 gives "v12" padded with 'M' to the full field. Indices from 1000 up need five
      // characters, just what the shortest fields hold, so the row number is not cut off.
      std::string text = "v" + std::to_string(k);
      text.resize(cell.size, static_cast<char>('A' + k % 26));
      PutString(bytes, cell.offset, text);
      break;
    }
    case Kind::kRaw:
      for (std::size_t i = 0; i < cell.size; ++i) bytes[cell.offset + i] = static_cast<std::uint8_t>(k * 3 + i + 1);
      break;
    default:
      // The low byte is 0x80 ^ 7k, which does not repeat within 256 rows because 7 is odd, so even
      // one-byte cells differ from row to row. For k = 1 the value is 0x81838587, and a byte cell
      // takes 0x87.
      PutNumber(bytes, cell.offset, WidthOf(cell.kind), 0x80808080u ^ (n * 0x01030507u));
  }
}

// Copies the value of cell `from` in source to cell `to` in target, as the mapping says.
void Expect(const platform::Bytes& source, const Cell& from, platform::Bytes& target, const Cell& to) {
  if (from.kind == Kind::kString) {
    // The stored length is limited by both fields: 15 characters going into a field of 12 give 12.
    // Target bytes behind the copied characters are left as they were.
    const std::size_t length = std::min<std::size_t>({source[from.offset], from.size, to.size});
    target[to.offset] = static_cast<std::uint8_t>(length);
    std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(from.offset) + 1, length,
                target.begin() + static_cast<std::ptrdiff_t>(to.offset) + 1);
  } else if (from.kind == Kind::kRaw) {
    std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(from.offset), from.size,
                target.begin() + static_cast<std::ptrdiff_t>(to.offset));
  } else {
    std::uint32_t value = GetNumber(source, from.offset, WidthOf(from.kind));
    const std::uint32_t sign = 1u << (8 * WidthOf(from.kind) - 1);
    // For a signed word holding 0xFFFB, sign is 0x8000 and the mask 0xFFFF0000, giving 0xFFFFFFFB,
    // which is -5 in four bytes. When the target is narrower, PutNumber drops the added bits
    // again.
    if (IsSigned(from.kind) && WidthOf(from.kind) < 4 && (value & sign)) value |= ~((sign << 1) - 1);
    PutNumber(target, to.offset, WidthOf(to.kind), value);
  }
}

// Neighbouring bytes differ by 7 and the pattern repeats only after 256 bytes, so a field read a
// few bytes off shows up.
platform::Bytes Garbage(std::size_t size) {
  platform::Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 0x5B);
  return bytes;
}

// The size is that of the older file. The flag quickBbs selects the rules that no row can express:
// the alias taken from the name, and the code made from bit 6.
struct LayoutCase {
  ExitInfoLayout layout;
  std::size_t size;
  std::vector<Row> rows;
  bool quickBbs;
};

std::vector<LayoutCase> Cases() {
  return {{ExitInfoLayout::kRemoteAccess110, 1493, Ra110Rows(), false},
          {ExitInfoLayout::kQuickBbs275, 644, QuickBbsRows(false), true},
          {ExitInfoLayout::kQuickBbs276, 702, QuickBbsRows(true), true}};
}

// The fixture of a layout: garbage, every mapped field distinct, and plain-text passwords.
platform::Bytes Fixture(const LayoutCase& c) {
  platform::Bytes old = Garbage(c.size);
  for (std::size_t k = 0; k < c.rows.size(); ++k) PutDistinct(old, c.rows[k].old, k);
  // The passwords have no row because the conversion turns them into CRCs instead of copying them.
  // They go in last, over the garbage.
  PutString(old, 303, "Secret");
  if (!c.quickBbs) PutString(old, 459, "logon");
  // The high word is 5 << 9 | 3 << 5 | 14 = 0x0A6E, the date 14 March 1985. The low word 0x1234 is
  // there to show that it survives the way back.
  if (c.layout == ExitInfoLayout::kQuickBbs275) PutNumber(old, 395, 4, ((5u << 9 | 3u << 5 | 14u) << 16) | 0x1234);
  return old;
}

TEST(ExitInfoLayout, SizesTellTheLayoutsApart) {
  EXPECT_EQ(LayoutOfSize(644), ExitInfoLayout::kQuickBbs275);
  EXPECT_EQ(LayoutOfSize(702), ExitInfoLayout::kQuickBbs276);
  EXPECT_EQ(LayoutOfSize(1493), ExitInfoLayout::kRemoteAccess110);
  EXPECT_EQ(LayoutOfSize(2363), ExitInfoLayout::kRemoteAccess200);
  // Sizes one byte away from a known one must be refused too, not matched to the nearest layout.
  for (std::int64_t other : {0, 643, 645, 1492, 2362, 2364}) EXPECT_EQ(LayoutOfSize(other), std::nullopt) << other;
}

TEST(ExitInfoLayout, EveryMappedFieldLandsAtItsOffsetAndEveryOtherByteIsZero) {
  for (const LayoutCase& c : Cases()) {
    SCOPED_TRACE(c.size);
    const platform::Bytes old = Fixture(c);
    // Starting from zeros makes the comparison work both ways: a mapped field must arrive, and any
    // byte written without a rule here fails.
    platform::Bytes expected(R::kSize, 0);
    for (const Row& row : c.rows) Expect(old, row.old, expected, row.ra);
    PutNumber(expected, 624, 4, PasswordCrc("SECRET"));
    if (c.quickBbs) {
      Expect(old, S(241, 35), expected, S(507, 35));  // the alias is the name
      // Byte 360 is the attribute byte from the rows; its bit 6 becomes code 2 when set and 1 when
      // clear.
      expected[1202] = (old[360] & 0x40) ? 2 : 1;
    } else {
      PutNumber(expected, 1313, 4, PasswordCrc("LOGON"));
    }
    if (c.layout == ExitInfoLayout::kQuickBbs275) PutString(expected, 1137, "03-14-85");

    const ExitInfoRec converted = ConvertToExitInfo(c.layout, old);
    const platform::Bytes actual(converted.Bytes().begin(), converted.Bytes().end());
    // ASSERT stops at the first wrong offset, since one misplaced field would otherwise report a
    // long run of bytes.
    for (std::size_t i = 0; i < R::kSize; ++i) ASSERT_EQ(actual[i], expected[i]) << "offset " << i;
  }
}

TEST(ExitInfoLayout, AnUnchangedRecordComesBackAsTheBulletinBoardWroteIt) {
  for (const LayoutCase& c : Cases()) {
    SCOPED_TRACE(c.size);
    const platform::Bytes old = Fixture(c);
    platform::Bytes expected = old;
    // Byte 700 of the 702-byte file comes back as zero whatever it held, while 701 keeps its
    // value.
    if (c.layout == ExitInfoLayout::kQuickBbs276) expected[700] = 0;
    EXPECT_EQ(ConvertFromExitInfo(c.layout, old, ConvertToExitInfo(c.layout, old)), expected);
  }
}

TEST(ExitInfoLayout, EveryMappedFieldGoesBackNarrowedAndCut) {
  for (const LayoutCase& c : Cases()) {
    SCOPED_TRACE(c.size);
    const platform::Bytes old = Fixture(c);
    platform::Bytes current = Garbage(R::kSize);
    // Adding 1000 gives each row another value than Fixture gave it, so a field that was not
    // copied back is noticed. Byte cells differ as well, because 7 * 1000 is 88 modulo 256.
    for (std::size_t k = 0; k < c.rows.size(); ++k) PutDistinct(current, c.rows[k].ra, k + 1000);
    if (c.quickBbs) PutString(current, 507, "The Alias");
    current[1202] = 0;  // neither 1 nor 2: bit 6 stays as Attribute1 has it

    // Whatever has no row must come back from the old file, the plain-text passwords included,
    // although current holds garbage CRCs.
    platform::Bytes expected = old;
    for (const Row& row : c.rows) Expect(current, row.ra, expected, row.old);
    // Must follow the loop, which has just put the record's name at 241. The alias replaces its
    // length and first nine characters; the bytes behind them stay those of the name.
    if (c.quickBbs) PutString(expected, 241, "The Alias");
    if (c.layout == ExitInfoLayout::kQuickBbs276) expected[700] = 0;
    if (c.layout == ExitInfoLayout::kQuickBbs275) {
      // The garbage birth date text is no date: the saved one stays.
      ASSERT_NE(current[1138], '0');
    }
    const platform::Bytes back = ConvertFromExitInfo(c.layout, old, R::FromBytes(current));
    for (std::size_t i = 0; i < c.size; ++i) ASSERT_EQ(back[i], expected[i]) << "offset " << i;
  }
}

TEST(ExitInfoLayout, NumbersWidenAndNarrowAsTheirTypesSay) {
  platform::Bytes old = Garbage(1493);
  PutNumber(old, 385, 2, static_cast<std::uint16_t>(-5));  // TodayKb
  PutNumber(old, 365, 2, 0xFFFF);                          // Credit
  ExitInfoRec rec = ConvertToExitInfo(ExitInfoLayout::kRemoteAccess110, old);
  EXPECT_EQ(rec.Get(R::kTodayKb), -5);
  EXPECT_EQ(rec.Get(R::kCredit), 0xFFFFu);

  rec.Set(R::kCredit, 70000);
  const platform::Bytes back = ConvertFromExitInfo(ExitInfoLayout::kRemoteAccess110, old, rec);
  // 70000 is 0x11170, and two bytes keep 0x1170 = 4464. The value is cut, not held at 65535.
  EXPECT_EQ(GetNumber(back, 365, 2), 70000u - 65536u);
  EXPECT_EQ(GetNumber(back, 385, 2), 0xFFFBu);
}

TEST(ExitInfoLayout, DoorChangesReachQuickBbsWhereTheLayoutHasTheField) {
  for (const LayoutCase& c : Cases()) {
    if (!c.quickBbs) continue;
    const ExitInfoLayout layout = c.layout;
    const platform::Bytes old = Fixture(c);
    ExitInfoRec rec = ConvertToExitInfo(layout, old);
    rec.Set(R::kSecurityLevel, 300);
    rec.Set(R::FlagSet(0), static_cast<std::uint8_t>(rec.Get(R::FlagSet(0)) | 0x04));  // flag A3
    rec.Set(R::kSubDate, "12-31-99");
    const platform::Bytes back = ConvertFromExitInfo(layout, old, rec);
    EXPECT_EQ(GetNumber(back, 373, 2), 300u);
    EXPECT_EQ(back[361], old[361] | 0x04);
    // The whole file is compared, so a change that spills into another field fails as well.
    platform::Bytes expected = old;
    PutNumber(expected, 373, 2, 300);
    expected[361] = static_cast<std::uint8_t>(old[361] | 0x04);
    if (layout == ExitInfoLayout::kQuickBbs276) expected[700] = 0;
    EXPECT_EQ(back, expected) << "the subscription date has no place in a QuickBBS file";
  }
}

TEST(ExitInfoLayout, OlderPasswordsBecomeTheCrcOfTheirUpperCaseForm) {
  platform::Bytes old = Garbage(1493);
  PutString(old, 303, "");
  PutString(old, 459, "MiXed");
  const ExitInfoRec rec = ConvertToExitInfo(ExitInfoLayout::kRemoteAccess110, old);
  // With no characters the CRC keeps its starting value, as there is no final inversion.
  EXPECT_EQ(rec.Get(R::kPasswordCrc), 0xFFFFFFFFu);
  EXPECT_EQ(rec.Get(R::kLogonPasswordCrc), PasswordCrc("MIXED"));
}

TEST(ExitInfoLayout, QuickBbsAttributeBit6FollowsItsCode) {
  struct Case {
    std::uint8_t attribute;  // in the file
    std::uint8_t expectedCode;
    std::uint8_t codeAtExit;
    std::uint8_t attribute1AtExit;
    std::uint8_t expectedBack;
  };
  // Code 2 sets bit 6 although Attribute1 lost it (0x01 becomes 0x41), and code 1 clears it (0x41
  // becomes 0x01). 7 and 0 are no codes, so Attribute1 goes back as it stands.
  const Case cases[] = {
      {0x40, 2, 2, 0x01, 0x41}, {0x01, 1, 1, 0x41, 0x01}, {0x41, 2, 7, 0x00, 0x00}, {0x00, 1, 0, 0x40, 0x40},
  };
  for (const Case& c : cases) {
    platform::Bytes old = Garbage(644);
    old[360] = c.attribute;
    ExitInfoRec rec = ConvertToExitInfo(ExitInfoLayout::kQuickBbs275, old);
    EXPECT_EQ(rec.Get(R::kAttribute1), c.attribute);
    EXPECT_EQ(rec.Get(R::kQbbsBit6Code), c.expectedCode);
    rec.Set(R::kQbbsBit6Code, c.codeAtExit);
    rec.Set(R::kAttribute1, c.attribute1AtExit);
    EXPECT_EQ(ConvertFromExitInfo(ExitInfoLayout::kQuickBbs275, old, rec)[360], c.expectedBack);
  }
}

TEST(ExitInfoLayout, QuickBbs275BirthDateIsPackedDosDate) {
  platform::Bytes old = Garbage(644);
  PutNumber(old, 395, 4, ((5u << 9 | 3u << 5 | 14u) << 16) | 0xABCD);  // 14 March 1985
  ExitInfoRec rec = ConvertToExitInfo(ExitInfoLayout::kQuickBbs275, old);
  EXPECT_EQ(rec.Get(R::kBirthDate), "03-14-85");

  struct Case {
    const char* text;
    std::uint32_t expected;
  };
  // The year is stored as years since 1980, so 99 becomes 19 and 05, taken as 2005, becomes 25.
  // Every case expects the low word 0xABCD untouched.
  const Case cases[] = {
      {"03-14-85", ((5u << 9 | 3u << 5 | 14u) << 16) | 0xABCD},
      {"12-01-99", ((19u << 9 | 12u << 5 | 1u) << 16) | 0xABCD},
      {"07-04-05", ((25u << 9 | 7u << 5 | 4u) << 16) | 0xABCD},  // 2005: 1905 cannot be packed
      {"xx-14-85", ((5u << 9 | 3u << 5 | 14u) << 16) | 0xABCD},  // not a date: the saved one stays
      {"", ((5u << 9 | 3u << 5 | 14u) << 16) | 0xABCD},
  };
  for (const Case& c : cases) {
    rec.Set(R::kBirthDate, c.text);
    EXPECT_EQ(GetNumber(ConvertFromExitInfo(ExitInfoLayout::kQuickBbs275, old, rec), 395, 4), c.expected) << c.text;
  }
}

TEST(ExitInfoLayout, QuickBbs275BirthDateTheDoorLeftAloneKeepsItsCentury) {
  // Years 2080..2107 read as two digits that would go back as 1980..2007.
  for (const unsigned year : {2085u, 2107u, 1985u}) {
    platform::Bytes old = Garbage(644);
    const std::uint32_t packed = (((year - 1980) << 9 | 6u << 5 | 30u) << 16) | 0x1234;
    PutNumber(old, 395, 4, packed);
    // 2085 reads as "06-30-85", the same text as 1985. The saved date therefore has to win while
    // the text is unchanged; 1985 is the plain case beside it.
    const ExitInfoRec rec = ConvertToExitInfo(ExitInfoLayout::kQuickBbs275, old);
    EXPECT_EQ(GetNumber(ConvertFromExitInfo(ExitInfoLayout::kQuickBbs275, old, rec), 395, 4), packed) << year;
  }
}

TEST(ExitInfoLayout, MenuStackAndCombinedAreasMoveOnlyWhatTheOlderLayoutHolds) {
  platform::Bytes old = Garbage(1493);
  ExitInfoRec rec = ConvertToExitInfo(ExitInfoLayout::kRemoteAccess110, old);
  // Areas count from 1, so number 25 is the last byte, 1055 + 24. Number 26 has no source and
  // reads as zero.
  EXPECT_EQ(rec.Get(R::CombinedArea(25)), old[1079]);
  EXPECT_EQ(rec.Get(R::CombinedArea(26)), 0);

  platform::Bytes qbbs = Garbage(702);
  rec = ConvertToExitInfo(ExitInfoLayout::kQuickBbs276, qbbs);
  EXPECT_EQ(rec.Get(R::MenuStackEntry(22)), "");
  // The file ends its menu stack at entry 21, so this one is dropped on the way back. The 80
  // characters of the next field are cut to 48.
  rec.Set(R::MenuStackEntry(22), "EXTRA");
  rec.Set(R::kPageReason, std::string(80, 'r'));
  const platform::Bytes back = ConvertFromExitInfo(ExitInfoLayout::kQuickBbs276, qbbs, rec);
  EXPECT_EQ(back[651], 48);
  EXPECT_EQ(back[700], 0);
  EXPECT_EQ(back[701], qbbs[701]);
}

TEST(ExitInfoLayout, ShortRecordsAreRefused) {
  // Each record is a single byte short of its layout, and both directions must throw before using
  // it.
  EXPECT_THROW(ConvertToExitInfo(ExitInfoLayout::kRemoteAccess110, Garbage(1492)), platform::RunTimeError);
  EXPECT_THROW(ConvertFromExitInfo(ExitInfoLayout::kQuickBbs276, Garbage(701), ExitInfoRec{}), platform::RunTimeError);
}

}  // namespace
}  // namespace exitconv
