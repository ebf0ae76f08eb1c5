#pragma once
// The EXITINFO.BBS record in the RemoteAccess 2.00 layout (2363 bytes), the one drop-file layout
// that the door and the kit work with. Fields are named constants of ExitInfoRec, read and written
// with Get and Set:
//
//   std::string name = rec.Get(ExitInfoRec::kUserName);
//   rec.Set(ExitInfoRec::kSecurityLevel, 300);
//
// Offset  Width  Field                Offset  Width  Field
//      0      2  BaudRate               1157      1  DateFormat
//      2    168  SystemInfo (its        1158     36  ForwardTo (s35)
//                first 4: TotalCalls)   1194      2  MsgArea
//    170     71  TimeLog                1196      2  FileArea
//    241     36  UserName (s35)         1198      4  (user data, carried)
//    277     26  UserLocation (s25)     1202      1  QbbsBit6Code
//    303    204  (user data, carried)   1203     54  (user data, carried)
//    507     36  UserAlias (s35)        1257     19  EventInfo
//    543     81  UserComment (s80)      1276      1  NetMailEntered
//    624      4  PasswordCrc            1277      1  EchoMailEntered
//    628     16  DataPhone (s15)        1278      6  LoginTime (s5)
//    644     16  VoicePhone (s15)       1284      9  LoginDate (s8)
//    660      6  LastCallTime (s5)      1293      2  TimeLimit
//    666      9  LastCallDate (s8)      1295      4  LoginSeconds
//    675      1  Attribute1             1299      2  UserRecordNo (signed)
//    676      1  Attribute2             1301      2  ReadThruCount
//    677      4  UserFlags A, B, C, D   1303      2  PageCount
//    681      4  Credit                 1305      2  DownloadLimit
//    685      4  Pending                1307      6  CreationTime (s5)
//    689      2  MsgsPosted             1313      4  LogonPasswordCrc
//    691      2  SecurityLevel          1317      1  WantChat
//    693      4  LastMsgRead            1318      2  DeductedTime (signed)
//    697      4  CallCount              1320    450  MenuStack, 50 x s8
//    701      4  UploadCount            1770      1  MenuStackTop
//    705      4  DownloadCount          1771    200  (extended user data, carried)
//    709      4  UploadKb               1971      1  ErrorFreeConnect
//    713      4  DownloadKb             1972      1  SysopNext
//    717      4  TodayKb (signed)       1973      1  EmsiSession
//    721      2  TimeUsed (signed)      1974    205  EmsiStrings, 5 x s40
//    723      2  ScreenLength           2179      3  HoldBytes
//    725      1  PwdChangeCount         2182     81  PageReason (s80)
//    726      2  UserGroup              2263    100  (carried)
//    728    400  CombinedAreas, 200 x w
//   1128      9  FirstCallDate (s8)     sN: counted string of at most N characters; numbers are
//   1137      9  BirthDate (s8)         little-endian and unsigned unless marked signed; dates
//   1146      9  SubDate (s8)           are "MM-DD-YY", times "HH:MM".
//   1155      1  ScreenWidth
//   1156      1  UserLanguage
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/byte_record.h"
#include "platform/files.h"
#include "platform/fixed_record.h"

namespace exitconv {

inline constexpr std::size_t kExitInfoSize = 2363;

class ExitInfoRec : public platform::FixedRecord<kExitInfoSize> {
 public:
  using BlockField = platform::BlockField;
  using StringField = platform::StringField;

  static constexpr U16 kBaudRate{0};
  static constexpr BlockField kSystemInfo{2, 168};
  static constexpr U32 kTotalCalls{2};  // the first four bytes of SystemInfo
  static constexpr BlockField kTimeLog{170, 71};
  static constexpr StringField kUserName{241, 35};
  static constexpr StringField kUserLocation{277, 25};
  static constexpr BlockField kUserData303{303, 204};
  static constexpr StringField kUserAlias{507, 35};
  static constexpr StringField kUserComment{543, 80};
  static constexpr U32 kPasswordCrc{624};
  static constexpr StringField kDataPhone{628, 15};
  static constexpr StringField kVoicePhone{644, 15};
  static constexpr StringField kLastCallTime{660, 5};
  static constexpr StringField kLastCallDate{666, 8};
  static constexpr U8 kAttribute1{675};
  static constexpr U8 kAttribute2{676};
  static constexpr BlockField kUserFlags{677, 4};  // flag sets A, B, C, D; see FlagSet
  static constexpr U32 kCredit{681};
  static constexpr U32 kPending{685};
  static constexpr U16 kMsgsPosted{689};
  static constexpr U16 kSecurityLevel{691};
  static constexpr U32 kLastMsgRead{693};
  static constexpr U32 kCallCount{697};
  static constexpr U32 kUploadCount{701};
  static constexpr U32 kDownloadCount{705};
  static constexpr U32 kUploadKb{709};
  static constexpr U32 kDownloadKb{713};
  static constexpr I32 kTodayKb{717};
  static constexpr I16 kTimeUsed{721};
  static constexpr U16 kScreenLength{723};
  static constexpr U8 kPwdChangeCount{725};
  static constexpr U16 kUserGroup{726};
  static constexpr BlockField kCombinedAreas{728, 400};  // 200 entries; see CombinedArea
  static constexpr StringField kFirstCallDate{1128, 8};
  static constexpr StringField kBirthDate{1137, 8};
  static constexpr StringField kSubDate{1146, 8};
  static constexpr U8 kScreenWidth{1155};
  static constexpr U8 kUserLanguage{1156};
  static constexpr U8 kDateFormat{1157};
  static constexpr StringField kForwardTo{1158, 35};
  static constexpr U16 kMsgArea{1194};
  static constexpr U16 kFileArea{1196};
  static constexpr BlockField kUserData1198{1198, 4};
  static constexpr U8 kQbbsBit6Code{1202};
  static constexpr BlockField kUserData1203{1203, 54};
  static constexpr BlockField kEventInfo{1257, 19};
  static constexpr U8 kNetMailEntered{1276};
  static constexpr U8 kEchoMailEntered{1277};
  static constexpr StringField kLoginTime{1278, 5};
  static constexpr StringField kLoginDate{1284, 8};
  static constexpr U16 kTimeLimit{1293};
  static constexpr U32 kLoginSeconds{1295};
  static constexpr I16 kUserRecordNo{1299};
  static constexpr U16 kReadThruCount{1301};
  static constexpr U16 kPageCount{1303};
  static constexpr U16 kDownloadLimit{1305};
  static constexpr StringField kCreationTime{1307, 5};
  static constexpr U32 kLogonPasswordCrc{1313};
  static constexpr U8 kWantChat{1317};
  static constexpr I16 kDeductedTime{1318};
  static constexpr BlockField kMenuStack{1320, 450};  // 50 entries; see MenuStackEntry
  static constexpr U8 kMenuStackTop{1770};
  static constexpr BlockField kExtendedUserData{1771, 200};
  static constexpr U8 kErrorFreeConnect{1971};
  static constexpr U8 kSysopNext{1972};
  static constexpr U8 kEmsiSession{1973};
  static constexpr BlockField kEmsiStrings{1974, 205};  // 5 entries; see EmsiString
  static constexpr BlockField kHoldBytes{2179, 3};
  static constexpr StringField kPageReason{2182, 80};
  static constexpr BlockField kTrailer{2263, 100};

  static constexpr int kCombinedAreaCount = 200;
  static constexpr int kMenuStackEntries = 50;
  static constexpr int kEmsiStringCount = 5;

  // Flag set 0..3 (A..D); flag k (1..8) of a set is bit k-1 of its byte.
  static constexpr U8 FlagSet(int set) { return U8{kUserFlags.offset + static_cast<std::size_t>(set)}; }
  // Combined message area entry i (1..200).
  static constexpr U16 CombinedArea(int i) { return U16{kCombinedAreas.offset + 2 * static_cast<std::size_t>(i - 1)}; }
  // Menu name i (1..50) of the menu stack, 9 bytes each.
  static constexpr StringField MenuStackEntry(int i) { return {kMenuStack.offset + 9 * static_cast<std::size_t>(i - 1), 8}; }
  // EMSI string i (1..5): terminal, protocols, capabilities, requests, software; 41 bytes each.
  static constexpr StringField EmsiString(int i) { return {kEmsiStrings.offset + 41 * static_cast<std::size_t>(i - 1), 40}; }

  // A record of zero bytes.
  ExitInfoRec() = default;
  // The record from the first kSize bytes of bytes (which must hold at least that many).
  static ExitInfoRec FromBytes(platform::ByteSpan bytes);
};

}  // namespace exitconv
