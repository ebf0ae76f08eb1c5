/*
 * Checks the record's field offsets at compile time and builds a record from raw bytes. The table
 * lists the offset and width of the fields, a constexpr function walks it from byte 0, and the
 * static_asserts stop the build when a field, or the last entry of one of the three arrays, does
 * not end where its neighbour begins. Nothing of the check runs in the program; only FromBytes
 * does.
 */
#include "exitconv/exit_info_rec.h"

namespace exitconv {
namespace {

// The field constants have different types, so each is reduced to these two numbers, in bytes, to
// fit one array.
struct Extent {
  std::size_t offset;
  std::size_t width;
};

// Every field of the record in file order; the check below proves that they tile the record
// exactly, so no offset in the table above can drift from its neighbours.
using R = ExitInfoRec;
// kTotalCalls is left out because it overlays the first four bytes of kSystemInfo and would break
// the tiling. A string's width includes its length byte: kUserName holds 35 characters from 241
// and takes 36 bytes, so the next field starts at 277. A new field needs its entry here, in file
// order.
constexpr Extent kFieldsInOrder[] = {
    {R::kBaudRate.offset, R::kBaudRate.Width()}, {R::kSystemInfo.offset, R::kSystemInfo.Width()},
    {R::kTimeLog.offset, R::kTimeLog.Width()}, {R::kUserName.offset, R::kUserName.Width()},
    {R::kUserLocation.offset, R::kUserLocation.Width()}, {R::kUserData303.offset, R::kUserData303.Width()},
    {R::kUserAlias.offset, R::kUserAlias.Width()}, {R::kUserComment.offset, R::kUserComment.Width()},
    {R::kPasswordCrc.offset, R::kPasswordCrc.Width()}, {R::kDataPhone.offset, R::kDataPhone.Width()},
    {R::kVoicePhone.offset, R::kVoicePhone.Width()}, {R::kLastCallTime.offset, R::kLastCallTime.Width()},
    {R::kLastCallDate.offset, R::kLastCallDate.Width()}, {R::kAttribute1.offset, R::kAttribute1.Width()},
    {R::kAttribute2.offset, R::kAttribute2.Width()}, {R::kUserFlags.offset, R::kUserFlags.Width()},
    {R::kCredit.offset, R::kCredit.Width()}, {R::kPending.offset, R::kPending.Width()},
    {R::kMsgsPosted.offset, R::kMsgsPosted.Width()}, {R::kSecurityLevel.offset, R::kSecurityLevel.Width()},
    {R::kLastMsgRead.offset, R::kLastMsgRead.Width()}, {R::kCallCount.offset, R::kCallCount.Width()},
    {R::kUploadCount.offset, R::kUploadCount.Width()}, {R::kDownloadCount.offset, R::kDownloadCount.Width()},
    {R::kUploadKb.offset, R::kUploadKb.Width()}, {R::kDownloadKb.offset, R::kDownloadKb.Width()},
    {R::kTodayKb.offset, R::kTodayKb.Width()}, {R::kTimeUsed.offset, R::kTimeUsed.Width()},
    {R::kScreenLength.offset, R::kScreenLength.Width()}, {R::kPwdChangeCount.offset, R::kPwdChangeCount.Width()},
    {R::kUserGroup.offset, R::kUserGroup.Width()}, {R::kCombinedAreas.offset, R::kCombinedAreas.Width()},
    {R::kFirstCallDate.offset, R::kFirstCallDate.Width()}, {R::kBirthDate.offset, R::kBirthDate.Width()},
    {R::kSubDate.offset, R::kSubDate.Width()}, {R::kScreenWidth.offset, R::kScreenWidth.Width()},
    {R::kUserLanguage.offset, R::kUserLanguage.Width()}, {R::kDateFormat.offset, R::kDateFormat.Width()},
    {R::kForwardTo.offset, R::kForwardTo.Width()}, {R::kMsgArea.offset, R::kMsgArea.Width()},
    {R::kFileArea.offset, R::kFileArea.Width()}, {R::kUserData1198.offset, R::kUserData1198.Width()},
    {R::kQbbsBit6Code.offset, R::kQbbsBit6Code.Width()}, {R::kUserData1203.offset, R::kUserData1203.Width()},
    {R::kEventInfo.offset, R::kEventInfo.Width()}, {R::kNetMailEntered.offset, R::kNetMailEntered.Width()},
    {R::kEchoMailEntered.offset, R::kEchoMailEntered.Width()}, {R::kLoginTime.offset, R::kLoginTime.Width()},
    {R::kLoginDate.offset, R::kLoginDate.Width()}, {R::kTimeLimit.offset, R::kTimeLimit.Width()},
    {R::kLoginSeconds.offset, R::kLoginSeconds.Width()}, {R::kUserRecordNo.offset, R::kUserRecordNo.Width()},
    {R::kReadThruCount.offset, R::kReadThruCount.Width()}, {R::kPageCount.offset, R::kPageCount.Width()},
    {R::kDownloadLimit.offset, R::kDownloadLimit.Width()}, {R::kCreationTime.offset, R::kCreationTime.Width()},
    {R::kLogonPasswordCrc.offset, R::kLogonPasswordCrc.Width()}, {R::kWantChat.offset, R::kWantChat.Width()},
    {R::kDeductedTime.offset, R::kDeductedTime.Width()}, {R::kMenuStack.offset, R::kMenuStack.Width()},
    {R::kMenuStackTop.offset, R::kMenuStackTop.Width()}, {R::kExtendedUserData.offset, R::kExtendedUserData.Width()},
    {R::kErrorFreeConnect.offset, R::kErrorFreeConnect.Width()}, {R::kSysopNext.offset, R::kSysopNext.Width()},
    {R::kEmsiSession.offset, R::kEmsiSession.Width()}, {R::kEmsiStrings.offset, R::kEmsiStrings.Width()},
    {R::kHoldBytes.offset, R::kHoldBytes.Width()}, {R::kPageReason.offset, R::kPageReason.Width()},
    {R::kTrailer.offset, R::kTrailer.Width()},
};

// A gap makes an offset larger than next, an overlap makes it smaller, and either fails. kBaudRate
// moves next to 2 and kSystemInfo moves it to 170, where kTimeLog must start. Only offsets and
// widths count; a wrong signedness would pass.
constexpr bool FieldsTileTheRecord() {
  std::size_t next = 0;
  for (const Extent& field : kFieldsInOrder) {
    if (field.offset != next) return false;
    next += field.width;
  }
  // Catches bytes missing at the end: kTrailer must finish at 2263 + 100 = 2363.
  return next == ExitInfoRec::kSize;
}
static_assert(FieldsTileTheRecord());
// Entries count from 1, so the count is also the last index: area 200 lies at 728 + 2 * 199 = 1126
// and ends at 1128.
static_assert(R::CombinedArea(R::kCombinedAreaCount).offset + 2 == R::kFirstCallDate.offset);
// Entry 50 lies at 1320 + 9 * 49 = 1761, and its length byte and 8 characters end at 1770.
static_assert(R::MenuStackEntry(R::kMenuStackEntries).offset + 9 == R::kMenuStackTop.offset);
static_assert(R::EmsiString(R::kEmsiStringCount).offset + 41 == R::kHoldBytes.offset);

}  // namespace

ExitInfoRec ExitInfoRec::FromBytes(platform::ByteSpan bytes) {
  ExitInfoRec rec;
  rec.Load(bytes, "EXITINFO");
  return rec;
}

}  // namespace exitconv
