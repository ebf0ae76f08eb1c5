#pragma once
// Posting into the Hudson message base of RemoteAccess and QuickBBS: five files in one directory,
// shared by every node, changed only under the lock byte at offset 407 of MSGINFO.BBS.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fixed_record.h"

namespace doorkit {

inline constexpr int kBoardCount = 200;

// MSGINFO.BBS, one record: the base's counters.
//   offset width field
//   0      2     LowMsg     lowest message number
//   2      2     HighMsg    highest message number
//   4      2     TotalMsgs  number of messages
//   6      400   ActiveMsgs one count per board 1..200, board b at 6 + 2 (b - 1)
class MsgInfoRecord : public platform::FixedRecord<406> {
 public:
  static constexpr U16 kLowMsg{0};
  static constexpr U16 kHighMsg{2};
  static constexpr U16 kTotalMsgs{4};
  static constexpr std::size_t kActiveMsgs = 6;
  // The count of board 1..200.
  static constexpr U16 ActiveMsgs(int board) { return U16{kActiveMsgs + 2 * static_cast<std::size_t>(board - 1)}; }
};
static_assert(MsgInfoRecord::ActiveMsgs(kBoardCount).offset + 2 == MsgInfoRecord::kSize);

// MSGIDX.BBS, one record per message in the order of MSGHDR.BBS.
//   offset width field
//   0      2     MsgNum  16-bit signed
//   2      1     Board
class MsgIdxRecord : public platform::FixedRecord<3> {
 public:
  static constexpr I16 kMsgNum{0};
  static constexpr U8 kBoard{2};

  MsgIdxRecord(std::int16_t msgNum, std::uint8_t board) {
    Set(kMsgNum, msgNum);
    Set(kBoard, board);
  }
};
static_assert(MsgIdxRecord::kBoard.offset + 1 == MsgIdxRecord::kSize);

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
class MsgHdrRecord : public platform::FixedRecord<187> {
 public:
  static constexpr U16 kMsgNum{0};
  static constexpr U16 kPrevReply{2};
  static constexpr U16 kNextReply{4};
  static constexpr U16 kTimesRead{6};
  static constexpr U16 kStartBlock{8};
  static constexpr U16 kNumBlocks{10};
  static constexpr U16 kDestNet{12};
  static constexpr U16 kDestNode{14};
  static constexpr U16 kOrigNet{16};
  static constexpr U16 kOrigNode{18};
  static constexpr U8 kDestZone{20};
  static constexpr U8 kOrigZone{21};
  static constexpr U16 kCost{22};
  static constexpr U8 kMsgAttr{24};
  static constexpr U8 kNetAttr{25};
  static constexpr U8 kBoard{26};
  static constexpr Text kPostTime{27, 5};
  static constexpr Text kPostDate{33, 8};
  static constexpr Text kWhoTo{42, 35};
  static constexpr Text kWhoFrom{78, 35};
  static constexpr Text kSubject{114, 72};

  static constexpr std::uint8_t kAttrPrivate = 0x08;
  static constexpr std::uint8_t kAttrLocal = 0x40;
};
static_assert(MsgHdrRecord::kSubject.offset + MsgHdrRecord::kSubject.Width() == MsgHdrRecord::kSize);

// MSGTXT.BBS: the text in records of one counted string of up to 255 characters, zero behind it.
// A message's text is NumBlocks records from StartBlock; lines inside it end with CR.
class MsgTxtRecord : public platform::FixedRecord<256> {
 public:
  static constexpr Text kText{0, 255};

  explicit MsgTxtRecord(std::string_view text) { Set(kText, text); }
};
static_assert(MsgTxtRecord::kText.Width() == MsgTxtRecord::kSize);

// MSGTOIDX.BBS, one record per message in the order of MSGHDR.BBS: the addressee.
//   offset width field
//   0      36    WhoTo  string 35
class MsgToIdxRecord : public platform::FixedRecord<36> {
 public:
  static constexpr Text kWhoTo{0, 35};

  explicit MsgToIdxRecord(std::string_view whoTo) { Set(kWhoTo, whoTo); }
};
static_assert(MsgToIdxRecord::kWhoTo.Width() == MsgToIdxRecord::kSize);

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
inline constexpr std::int16_t kBaseDamaged = 10;  // the files disagree beyond an unfinished posting
}  // namespace post

// The lock token of the base: one byte beyond the end of the 406-byte MSGINFO.BBS.
inline constexpr std::int64_t kMsgBaseLockOffset = 407;

// Posts MsgLines 0..last (none when last is below 0, at most 100) with MsgHeader into the base in
// dir (empty, or ending in a separator) and returns a result of post::. A refused lock is not
// retried. A file that exists but fails to open, read or write ends with the run-time error; the
// files appended to are cut back first, so the base is left as it was.
// A base whose MSGINFO.BBS is shorter than its record, or whose index, header and addressee files
// differ by more records than an unfinished posting leaves, is damaged: nothing is written.
std::int16_t PostMsg(std::int16_t last, std::string_view dir);

// What the last PostMsg cut off as the remains of an unfinished posting, in words; empty when it
// cut nothing.
const std::string& LastPostRepair();

}  // namespace doorkit
