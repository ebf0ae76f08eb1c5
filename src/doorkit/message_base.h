#pragma once
// Posting into the Hudson message base of RemoteAccess and QuickBBS: five files in one directory,
// shared by every node, changed only under the lock byte at offset 407 of MSGINFO.BBS.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "doorkit/fixed_record.h"

namespace doorkit {

inline constexpr int kBoardCount = 200;

// MSGINFO.BBS, one record: the base's counters.
//   offset width field
//   0      2     LowMsg     lowest message number
//   2      2     HighMsg    highest message number
//   4      2     TotalMsgs  number of messages
//   6      400   ActiveMsgs one count per board 1..200, board b at 6 + 2 (b - 1)
class MsgInfoRecord : public FixedRecord<406> {
 public:
  static constexpr std::size_t kLowMsg = 0;
  static constexpr std::size_t kHighMsg = 2;
  static constexpr std::size_t kTotalMsgs = 4;
  static constexpr std::size_t kActiveMsgs = 6;
  static_assert(kActiveMsgs + 2 * kBoardCount == kSize);

  using FixedRecord::FixedRecord;
  std::uint16_t LowMsg() const { return U16(kLowMsg); }
  std::uint16_t HighMsg() const { return U16(kHighMsg); }
  void SetHighMsg(std::uint16_t n) { SetU16(kHighMsg, n); }
  std::uint16_t TotalMsgs() const { return U16(kTotalMsgs); }
  void SetTotalMsgs(std::uint16_t n) { SetU16(kTotalMsgs, n); }
  // board is 1..200.
  std::uint16_t ActiveMsgs(int board) const { return U16(ActiveOffset(board)); }
  void SetActiveMsgs(int board, std::uint16_t n) { SetU16(ActiveOffset(board), n); }

 private:
  static std::size_t ActiveOffset(int board) { return kActiveMsgs + 2 * static_cast<std::size_t>(board - 1); }
};

// MSGIDX.BBS, one record per message in the order of MSGHDR.BBS.
//   offset width field
//   0      2     MsgNum  16-bit signed
//   2      1     Board
class MsgIdxRecord : public FixedRecord<3> {
 public:
  static constexpr std::size_t kMsgNum = 0;
  static constexpr std::size_t kBoard = 2;
  static_assert(kBoard + 1 == kSize);

  MsgIdxRecord(std::uint16_t msgNum, std::uint8_t board) {
    SetU16(kMsgNum, msgNum);
    SetU8(kBoard, board);
  }
};

// MSGHDR.BBS, one record per message; also the layout of the MsgHeader template.
//   offset width field
//   0      2     MsgNum
//   2      2     PrevReply
//   4      2     NextReply
//   6      2     TimesRead
//   8      2     StartBlock  first record of the text in MSGTXT.BBS
//   10     2     NumBlocks   number of text records
//   12     2     DestNet
//   14     2     DestNode
//   16     2     OrigNet
//   18     2     OrigNode
//   20     1     DestZone
//   21     1     OrigZone
//   22     2     Cost
//   24     1     MsgAttr     bit 0 deleted, 1 unmoved outgoing netmail, 2 netmail, 3 private,
//                            4 received, 5 unmoved outgoing echomail, 6 local, 7 reserved
//   25     1     NetAttr
//   26     1     Board       1..200
//   27     6     PostTime    string 5, hh:mm
//   33     9     PostDate    string 8, MM-DD-YY
//   42     36    WhoTo       string 35
//   78     36    WhoFrom     string 35
//   114    73    Subject     string 72
class MsgHdrRecord : public FixedRecord<187> {
 public:
  static constexpr std::size_t kMsgNum = 0;
  static constexpr std::size_t kPrevReply = 2;
  static constexpr std::size_t kNextReply = 4;
  static constexpr std::size_t kTimesRead = 6;
  static constexpr std::size_t kStartBlock = 8;
  static constexpr std::size_t kNumBlocks = 10;
  static constexpr std::size_t kDestNet = 12;
  static constexpr std::size_t kDestNode = 14;
  static constexpr std::size_t kOrigNet = 16;
  static constexpr std::size_t kOrigNode = 18;
  static constexpr std::size_t kDestZone = 20;
  static constexpr std::size_t kOrigZone = 21;
  static constexpr std::size_t kCost = 22;
  static constexpr std::size_t kMsgAttr = 24;
  static constexpr std::size_t kNetAttr = 25;
  static constexpr std::size_t kBoard = 26;
  static constexpr std::size_t kPostTime = 27;
  static constexpr std::size_t kPostDate = 33;
  static constexpr std::size_t kWhoTo = 42;
  static constexpr std::size_t kWhoFrom = 78;
  static constexpr std::size_t kSubject = 114;
  static constexpr std::size_t kTimeMax = 5;
  static constexpr std::size_t kDateMax = 8;
  static constexpr std::size_t kNameMax = 35;
  static constexpr std::size_t kSubjectMax = 72;
  static_assert(kSubject + 1 + kSubjectMax == kSize);

  static constexpr std::uint8_t kAttrPrivate = 0x08;
  static constexpr std::uint8_t kAttrLocal = 0x40;

  using FixedRecord::FixedRecord;
  std::uint16_t MsgNum() const { return U16(kMsgNum); }
  void SetMsgNum(std::uint16_t n) { SetU16(kMsgNum, n); }
  std::uint16_t StartBlock() const { return U16(kStartBlock); }
  void SetStartBlock(std::uint16_t n) { SetU16(kStartBlock, n); }
  std::uint16_t NumBlocks() const { return U16(kNumBlocks); }
  void SetNumBlocks(std::uint16_t n) { SetU16(kNumBlocks, n); }
  std::uint8_t MsgAttr() const { return U8(kMsgAttr); }
  void SetMsgAttr(std::uint8_t attr) { SetU8(kMsgAttr, attr); }
  std::uint8_t Board() const { return U8(kBoard); }
  void SetBoard(std::uint8_t board) { SetU8(kBoard, board); }
  std::string PostTime() const { return CountedString(kPostTime, kTimeMax); }
  void SetPostTime(std::string_view hhmm) { SetCountedString(kPostTime, kTimeMax, hhmm); }
  std::string PostDate() const { return CountedString(kPostDate, kDateMax); }
  void SetPostDate(std::string_view mmddyy) { SetCountedString(kPostDate, kDateMax, mmddyy); }
  std::string WhoTo() const { return CountedString(kWhoTo, kNameMax); }
  void SetWhoTo(std::string_view name) { SetCountedString(kWhoTo, kNameMax, name); }
  std::string WhoFrom() const { return CountedString(kWhoFrom, kNameMax); }
  void SetWhoFrom(std::string_view name) { SetCountedString(kWhoFrom, kNameMax, name); }
  std::string Subject() const { return CountedString(kSubject, kSubjectMax); }
  void SetSubject(std::string_view subject) { SetCountedString(kSubject, kSubjectMax, subject); }
};

// MSGTXT.BBS: the text in records of one counted string of up to 255 characters, zero behind it.
// A message's text is NumBlocks records from StartBlock; lines inside it end with CR.
class MsgTxtRecord : public FixedRecord<256> {
 public:
  static constexpr std::size_t kText = 0;
  static constexpr std::size_t kTextMax = 255;
  static_assert(kText + 1 + kTextMax == kSize);

  explicit MsgTxtRecord(std::string_view text) { SetCountedString(kText, kTextMax, text); }
};

// MSGTOIDX.BBS, one record per message in the order of MSGHDR.BBS: the addressee.
//   offset width field
//   0      36    WhoTo  string 35
class MsgToIdxRecord : public FixedRecord<36> {
 public:
  static constexpr std::size_t kWhoTo = 0;
  static_assert(kWhoTo + 1 + MsgHdrRecord::kNameMax == kSize);

  explicit MsgToIdxRecord(std::string_view whoTo) { SetCountedString(kWhoTo, MsgHdrRecord::kNameMax, whoTo); }
};

// The message text handed to PostMsg: lines 1..n filled by the caller, each normally ending in CR;
// line 0 is the program's identification line, set by PostMsg.
inline constexpr std::size_t kMsgLineCount = 101;
inline constexpr std::size_t kMsgLineMax = 80;
using MessageLines = std::array<std::string, kMsgLineCount>;

// Ctrl-A, the identification and CR: 20 characters.
inline constexpr std::string_view kIdentificationLine = "\x01PID: ZQDoor 4.1/b1\r";

// The kit's two posting globals: the header template and the text. Between calls they hold the
// last message posted, with its number in MsgNum.
MsgHdrRecord& MsgHeader();
MessageLines& MsgLines();

// Results of PostMsg.
namespace post {
inline constexpr std::int16_t kPosted = 0;
inline constexpr std::int16_t kNoBbsType = 1;     // BbsType none and PostWithoutBbsType off
inline constexpr std::int16_t kNoMsgInfo = 2;     // MSGINFO.BBS missing
inline constexpr std::int16_t kNoMsgIdx = 3;      // MSGIDX.BBS missing
inline constexpr std::int16_t kNoMsgHdr = 4;      // MSGHDR.BBS missing
inline constexpr std::int16_t kNoMsgTxt = 5;      // MSGTXT.BBS missing
inline constexpr std::int16_t kNoMsgToIdx = 6;    // MSGTOIDX.BBS missing
inline constexpr std::int16_t kLockRefused = 7;   // another program holds the base's lock
inline constexpr std::int16_t kBaseFull = 8;      // no message number or text block left
inline constexpr std::int16_t kBadBoard = 9;      // the template's board is not 1..200
}  // namespace post

// The lock token of the base: one byte beyond the end of the 406-byte MSGINFO.BBS.
inline constexpr std::int64_t kMsgBaseLockOffset = 407;

// Posts MsgLines 0..last (none when last is below 0, at most 100) with MsgHeader into the base in
// dir (empty, or ending in a separator) and returns a result of post::. A refused lock is not
// retried. A file that exists but fails to open, read or write ends with the run-time error; the
// files appended to are cut back first, so the base is left as it was.
std::int16_t PostMsg(std::int16_t last, std::string_view dir);

}  // namespace doorkit
