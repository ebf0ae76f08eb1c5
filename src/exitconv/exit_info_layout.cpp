#include "exitconv/exit_info_layout.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "exitconv/password_crc.h"
#include "platform/run_error.h"

namespace exitconv {

using platform::BlockField;
using platform::ByteReader;
using platform::ByteWriter;
using platform::NumberField;
using platform::StringField;

namespace {

using R = ExitInfoRec;

// One end of a field move: where a value sits in one layout and how it is stored there.
enum class SlotKind { kUnsigned, kSigned, kString, kBlock };
struct Slot {
  std::size_t offset;
  SlotKind kind;
  std::size_t size;  // bytes of a number or a block, maximum characters of a string
};

constexpr Slot Byte(std::size_t offset) { return {offset, SlotKind::kUnsigned, 1}; }
constexpr Slot Word(std::size_t offset) { return {offset, SlotKind::kUnsigned, 2}; }
constexpr Slot SignedWord(std::size_t offset) { return {offset, SlotKind::kSigned, 2}; }
constexpr Slot Long(std::size_t offset) { return {offset, SlotKind::kUnsigned, 4}; }
constexpr Slot Str(std::size_t offset, std::size_t max) { return {offset, SlotKind::kString, max}; }
constexpr Slot Raw(std::size_t offset, std::size_t width) { return {offset, SlotKind::kBlock, width}; }

template <typename T>
constexpr Slot SlotOf(NumberField<T> f) { return {f.offset, std::is_signed_v<T> ? SlotKind::kSigned : SlotKind::kUnsigned, sizeof(T)}; }
constexpr Slot SlotOf(StringField f) { return Str(f.offset, f.max); }
constexpr Slot SlotOf(BlockField f) { return Raw(f.offset, f.width); }

// A field of the RemoteAccess 2.00 record and its place in an older layout. The same row serves
// both directions, applied in table order.
struct FieldMove {
  Slot current;
  Slot old;
};

template <typename Field>
constexpr FieldMove Move(Field current, Slot old) { return {SlotOf(current), old}; }

constexpr bool IsNumber(SlotKind kind) { return kind == SlotKind::kUnsigned || kind == SlotKind::kSigned; }

// Copies one value: numbers are widened with zeros or with their sign as the source is stored,
// and narrowed to their low bytes; strings are cut to the destination's maximum.
void CopySlot(const ByteReader& from, Slot source, ByteWriter& to, Slot target) {
  const bool matched = IsNumber(source.kind) ? IsNumber(target.kind) : source.kind == target.kind;
  if (!matched) platform::RaiseRunTimeError(platform::rte::kRangeCheck, "field move between unlike fields");
  switch (source.kind) {
    case SlotKind::kUnsigned:
      to.SetUnsigned(target.offset, target.size, from.Unsigned(source.offset, source.size));
      break;
    case SlotKind::kSigned:
      to.SetUnsigned(target.offset, target.size, static_cast<std::uint32_t>(from.Signed(source.offset, source.size)));
      break;
    case SlotKind::kString:
      to.Set(StringField{target.offset, target.size}, from.Get(StringField{source.offset, source.size}));
      break;
    case SlotKind::kBlock:
      to.Set(BlockField{target.offset, target.size}, from.Get(BlockField{source.offset, source.size}));
      break;
  }
}

// A plain-text password of an older layout and the CRC field it becomes.
struct PasswordMove {
  StringField old;
  R::U32 current;
};

struct LayoutMapping {
  std::size_t size;
  std::vector<FieldMove> moves;
  std::vector<PasswordMove> passwords;  // one way only: the saved copy keeps the plain text
  bool quickBbs = false;                // attribute bit 6 kept through QbbsBit6Code
  bool packedBirthDate = false;         // QuickBBS 2.75: a DOS date and time at 395
  bool clearsByte700 = false;           // QuickBBS 2.76
};

// Old offsets shared by all three older layouts.
constexpr std::size_t kOldPassword = 303;
constexpr std::size_t kQbbsAttribute = 360;
constexpr std::uint8_t kQbbsBit6 = 0x40;
constexpr std::size_t kQbbsBirthDate = 395;
constexpr std::size_t kQbbs276Cleared = 700;
constexpr int kQbbsMenuEntries = 21;
constexpr int kRa110CombinedAreas = 25;

std::vector<FieldMove> CommonMoves() {
  return {
      Move(R::kBaudRate, Word(0)),          Move(R::kTimeLog, Raw(170, 71)),
      Move(R::kUserName, Str(241, 35)),     Move(R::kUserLocation, Str(277, 25)),
      Move(R::kDataPhone, Str(319, 12)),    Move(R::kVoicePhone, Str(332, 12)),
      Move(R::kLastCallTime, Str(345, 5)),  Move(R::kLastCallDate, Str(351, 8)),
      Move(R::kAttribute1, Byte(360)),      Move(R::kUserFlags, Raw(361, 4)),
      Move(R::kCredit, Word(365)),          Move(R::kPending, Word(367)),
      Move(R::kMsgsPosted, Word(369)),      Move(R::kLastMsgRead, Word(371)),
      Move(R::kSecurityLevel, Word(373)),   Move(R::kCallCount, Word(375)),
      Move(R::kUploadCount, Word(377)),     Move(R::kDownloadCount, Word(379)),
      Move(R::kUploadKb, Word(381)),        Move(R::kDownloadKb, Word(383)),
      Move(R::kTodayKb, SignedWord(385)),   Move(R::kTimeUsed, Word(387)),
      Move(R::kScreenLength, Word(389)),    Move(R::kNetMailEntered, Byte(418)),
      Move(R::kEchoMailEntered, Byte(419)), Move(R::kLoginTime, Str(420, 5)),
      Move(R::kLoginDate, Str(426, 8)),     Move(R::kTimeLimit, Word(435)),
      Move(R::kLoginSeconds, Long(437)),    Move(R::kUserRecordNo, Word(445)),
      Move(R::kReadThruCount, Word(447)),   Move(R::kPageCount, Word(449)),
      Move(R::kDownloadLimit, Word(451)),
  };
}

LayoutMapping RemoteAccess110() {
  LayoutMapping mapping{1493,
                  CommonMoves(),
                  {{StringField{kOldPassword, 15}, R::kPasswordCrc}, {StringField{459, 15}, R::kLogonPasswordCrc}}};
  const std::vector<FieldMove> own = {
      Move(R::kSystemInfo, Raw(2, 168)),      Move(R::kUserAlias, Str(929, 35)),
      Move(R::kUserComment, Str(965, 80)),    Move(R::kAttribute2, Byte(392)),
      Move(R::kPwdChangeCount, Byte(391)),    Move(R::kUserGroup, Byte(393)),
      Move(R::kFirstCallDate, Str(1046, 8)),  Move(R::kBirthDate, Str(1080, 8)),
      Move(R::kSubDate, Str(1089, 8)),        Move(R::kScreenWidth, Byte(1098)),
      Move(R::kMsgArea, Byte(1099)),          Move(R::kFileArea, Byte(1100)),
      Move(R::kUserLanguage, Byte(1101)),     Move(R::kDateFormat, Byte(1102)),
      Move(R::kForwardTo, Str(1103, 35)),     Move(R::kEventInfo, Raw(399, 19)),
      Move(R::kCreationTime, Str(453, 5)),    Move(R::kWantChat, Byte(475)),
      Move(R::kDeductedTime, Word(476)),      Move(R::kMenuStackTop, Byte(928)),
      Move(R::kErrorFreeConnect, Byte(1182)), Move(R::kSysopNext, Byte(1183)),
      Move(R::kEmsiSession, Byte(1184)),      Move(R::kHoldBytes, Raw(1390, 3)),
  };
  mapping.moves.insert(mapping.moves.end(), own.begin(), own.end());
  for (int i = 1; i <= kRa110CombinedAreas; ++i)
    mapping.moves.push_back(Move(R::CombinedArea(i), Byte(1055 + static_cast<std::size_t>(i - 1))));
  for (int i = 1; i <= R::kMenuStackEntries; ++i)
    mapping.moves.push_back(Move(R::MenuStackEntry(i), Str(478 + 9 * static_cast<std::size_t>(i - 1), 8)));
  for (int i = 1; i <= R::kEmsiStringCount; ++i)
    mapping.moves.push_back(Move(R::EmsiString(i), Str(1185 + 41 * static_cast<std::size_t>(i - 1), 40)));
  return mapping;
}

LayoutMapping QuickBbs(std::size_t size) {
  LayoutMapping mapping{size, CommonMoves(), {{StringField{kOldPassword, 15}, R::kPasswordCrc}}};
  mapping.quickBbs = true;
  // QuickBBS has one name: it fills the alias as well. On the way back the name row runs first
  // and this one second, so the name comes back as the (unchanged) alias.
  mapping.moves.push_back(Move(R::kUserAlias, Str(241, 35)));
  mapping.moves.push_back(Move(R::kWantChat, Byte(453)));
  mapping.moves.push_back(Move(R::kMenuStackTop, Byte(454)));
  for (int i = 1; i <= kQbbsMenuEntries; ++i)
    mapping.moves.push_back(Move(R::MenuStackEntry(i), Str(455 + 9 * static_cast<std::size_t>(i - 1), 8)));
  return mapping;
}

LayoutMapping QuickBbs275() {
  LayoutMapping mapping = QuickBbs(644);
  mapping.packedBirthDate = true;
  return mapping;
}

LayoutMapping QuickBbs276() {
  LayoutMapping mapping = QuickBbs(702);
  mapping.moves.push_back(Move(R::kErrorFreeConnect, Byte(650)));
  mapping.moves.push_back(Move(R::kPageReason, Str(651, 48)));
  mapping.clearsByte700 = true;
  return mapping;
}

const LayoutMapping& MappingOf(ExitInfoLayout layout) {
  static const LayoutMapping ra110 = RemoteAccess110();
  static const LayoutMapping qbbs275 = QuickBbs275();
  static const LayoutMapping qbbs276 = QuickBbs276();
  switch (layout) {
    case ExitInfoLayout::kRemoteAccess110: return ra110;
    case ExitInfoLayout::kQuickBbs275: return qbbs275;
    case ExitInfoLayout::kQuickBbs276: return qbbs276;
    case ExitInfoLayout::kRemoteAccess200: break;
  }
  platform::RaiseRunTimeError(platform::rte::kRangeCheck, "no conversion for the RemoteAccess 2.00 layout");
}

std::string UpperAscii(std::string text) {
  for (char& ch : text)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return text;
}

std::string TwoDigits(unsigned value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02u", value % 100);
  return buffer;
}

// A DOS date and time keeps the date in its high word: day in bits 0-4, month in bits 5-8 and
// the year minus 1980 in bits 9-15. The text is MM-DD-YY.
std::string PackedDateToText(std::uint32_t packed) {
  const unsigned date = packed >> 16;
  const unsigned day = date & 0x1F;
  const unsigned month = (date >> 5) & 0x0F;
  const unsigned year = 1980 + (date >> 9);
  return TwoDigits(month) + "-" + TwoDigits(day) + "-" + TwoDigits(year);
}

std::optional<unsigned> TwoDigitNumber(std::string_view text, std::size_t at) {
  if (text.size() < at + 2) return std::nullopt;
  const char tens = text[at];
  const char units = text[at + 1];
  if (tens < '0' || tens > '9' || units < '0' || units > '9') return std::nullopt;
  return static_cast<unsigned>((tens - '0') * 10 + (units - '0'));
}

// The date of text MM-DD-YY packed into the high word of saved, whose time of day stays. A text
// whose parts are not numbers, or that a packed date cannot hold, leaves saved as it is. The
// year is 1900 plus its two digits; years before 1980, which a packed date cannot hold, are
// taken as 2000 plus the two digits. The text of the saved date itself leaves saved whole: two
// digits cannot tell 2085 from 1985, and a date the door did not change must not move.
std::uint32_t TextToPackedDate(std::string_view text, std::uint32_t saved) {
  if (text == PackedDateToText(saved)) return saved;
  const auto month = TwoDigitNumber(text, 0);
  const auto day = TwoDigitNumber(text, 3);
  const auto twoDigitYear = TwoDigitNumber(text, 6);
  if (!month || !day || !twoDigitYear || *month > 15 || *day > 31) return saved;
  unsigned year = 1900 + *twoDigitYear;
  if (year < 1980) year += 100;
  const unsigned date = ((year - 1980) << 9) | (*month << 5) | *day;
  return (date << 16) | (saved & 0xFFFF);
}

}  // namespace

std::size_t RecordSize(ExitInfoLayout layout) {
  return layout == ExitInfoLayout::kRemoteAccess200 ? ExitInfoRec::kSize : MappingOf(layout).size;
}

std::optional<ExitInfoLayout> LayoutOfSize(std::int64_t size) {
  for (const ExitInfoLayout layout : kOlderLayouts)
    if (static_cast<std::int64_t>(RecordSize(layout)) == size) return layout;
  if (size == static_cast<std::int64_t>(ExitInfoRec::kSize)) return ExitInfoLayout::kRemoteAccess200;
  return std::nullopt;
}

ExitInfoRec ConvertToExitInfo(ExitInfoLayout layout, platform::ByteSpan old) {
  if (layout == ExitInfoLayout::kRemoteAccess200) return ExitInfoRec::FromBytes(old);
  const LayoutMapping& mapping = MappingOf(layout);
  if (old.size() < mapping.size) platform::RaiseRunTimeError(platform::rte::kReadPastEof, "old EXITINFO record too short");
  const ByteReader from(old.first(mapping.size));
  std::array<std::uint8_t, ExitInfoRec::kSize> bytes{};
  ByteWriter to(bytes);
  for (const FieldMove& move : mapping.moves) CopySlot(from, move.old, to, move.current);
  for (const PasswordMove& password : mapping.passwords)
    to.Set(password.current, PasswordCrc(UpperAscii(from.Get(password.old))));
  if (mapping.quickBbs) {
    const bool bit6 = (from.Unsigned(kQbbsAttribute, 1) & kQbbsBit6) != 0;
    to.Set(R::kQbbsBit6Code, bit6 ? 2 : 1);
  }
  if (mapping.packedBirthDate) to.Set(R::kBirthDate, PackedDateToText(from.Unsigned(kQbbsBirthDate, 4)));
  return ExitInfoRec::FromBytes(bytes);
}

platform::Bytes ConvertFromExitInfo(ExitInfoLayout layout, platform::ByteSpan saved, const ExitInfoRec& current) {
  if (layout == ExitInfoLayout::kRemoteAccess200) return platform::Bytes(current.Bytes().begin(), current.Bytes().end());
  const LayoutMapping& mapping = MappingOf(layout);
  if (saved.size() < mapping.size) platform::RaiseRunTimeError(platform::rte::kReadPastEof, "saved EXITINFO record too short");
  platform::Bytes out(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(mapping.size));
  const ByteReader from(current.Bytes());
  ByteWriter to(out);
  for (const FieldMove& move : mapping.moves) CopySlot(from, move.current, to, move.old);
  if (mapping.quickBbs) {
    // Attribute1 went back whole above; bit 6 then follows QbbsBit6Code when it is 1 or 2.
    const std::uint8_t code = current.Get(R::kQbbsBit6Code);
    if (code == 1) out[kQbbsAttribute] &= static_cast<std::uint8_t>(~kQbbsBit6);
    if (code == 2) out[kQbbsAttribute] |= kQbbsBit6;
  }
  if (mapping.packedBirthDate) {
    const std::uint32_t packed = ByteReader(out).Unsigned(kQbbsBirthDate, 4);
    to.SetUnsigned(kQbbsBirthDate, 4, TextToPackedDate(current.Get(R::kBirthDate), packed));
  }
  if (mapping.clearsByte700) out[kQbbs276Cleared] = 0;
  return out;
}

}  // namespace exitconv
