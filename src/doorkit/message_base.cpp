#include "doorkit/message_base.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "doorkit/debug_log.h"
#include "doorkit/session.h"
#include "doorkit/share_lock.h"
#include "doorkit/strings.h"
#include "platform/files.h"
#include "platform/run_error.h"

namespace doorkit {
namespace {

using platform::ByteSpan;
using platform::DosFile;
using platform::OpenMode;

constexpr std::uint16_t kHighestMsgNum = 32767;  // MSGIDX.BBS holds numbers as signed 16-bit
constexpr std::int64_t kTextBlockLimit = 65536;  // StartBlock is 16-bit

MsgHdrRecord header;
MessageLines lines;
std::string repair;

// The file checks, in this order; the last failing one gives the result.
struct RequiredFile {
  std::string_view name;
  std::int16_t missing;
};
constexpr std::array<RequiredFile, 5> kBaseFiles{{
    {"MSGINFO.BBS", post::kNoMsgInfo},
    {"MSGIDX.BBS", post::kNoMsgIdx},
    {"MSGHDR.BBS", post::kNoMsgHdr},
    {"MSGTXT.BBS", post::kNoMsgTxt},
    {"MSGTOIDX.BBS", post::kNoMsgToIdx},
}};

std::string BasePath(std::string_view dir, std::string_view name) { return std::string(dir) + std::string(name); }

std::int16_t CheckBeforePosting(std::string_view dir) {
  const DoorSession& s = Session();
  std::int16_t result = post::kPosted;
  if (s.Bbs == BbsType::kNone && !s.PostWithoutBbsType) result = post::kNoBbsType;
  for (const RequiredFile& file : kBaseFiles)
    if (!FileExists(BasePath(dir, file.name))) result = file.missing;
  if (const int board = header.Get(MsgHdrRecord::kBoard); board < 1 || board > kBoardCount) {
    DebugLog("Board " + std::to_string(board) + " Is Not 1..200");
    result = post::kBadBoard;
  }
  return result;
}

// One of the four files a posting appends to. Appends go to the end of the last whole record, as
// a typed file's Seek to FileSize puts them, and the size found at opening is kept so that a failed
// posting can cut the file back to it.
class AppendedFile {
 public:
  AppendedFile(std::string_view path, std::size_t recordSize)
      : file_(DosFile::Open(path, OpenMode::kReadWrite)), recordSize_(static_cast<std::int64_t>(recordSize)),
        oldSize_(file_.Size()) {}

  std::int64_t Records() const { return oldSize_ / recordSize_; }
  void Append(ByteSpan records) { file_.WriteAt(Records() * recordSize_, records); }
  void ReadRecord(std::int64_t record, std::span<std::uint8_t> out) const {
    file_.ReadExact(record * recordSize_, out);
  }
  // Cuts the file back to its first `records` records.
  void KeepRecords(std::int64_t records) {
    if (records >= Records()) return;
    oldSize_ = records * recordSize_;
    file_.Truncate(oldSize_);
  }
  // Best effort, since it runs while an earlier failure is on its way to the exit path.
  void CutBack() noexcept {
    try {
      file_.Truncate(oldSize_);
    } catch (const platform::RunTimeError&) {
    }
  }
  void Close() { file_.Close(); }

 private:
  DosFile file_;
  std::int64_t recordSize_;
  std::int64_t oldSize_;
};

// The message text: lines 0..last, each as its 80-character field holds it.
std::string MessageText(std::int16_t last) {
  std::string text;
  for (int i = 0; i <= std::min<int>(last, kMsgLineCount - 1); ++i)
    text += Cut(lines[static_cast<std::size_t>(i)], kMsgLineMax);
  return text;
}

// The text in 255-character records; the last holds the rest, so 255 characters are one record.
std::size_t TextBlockCount(std::string_view text) {
  return (text.size() + MsgTxtRecord::kText.max - 1) / MsgTxtRecord::kText.max;
}

std::vector<std::uint8_t> TextRecords(std::string_view text) {
  std::vector<std::uint8_t> out;
  out.reserve(TextBlockCount(text) * MsgTxtRecord::kSize);
  for (std::size_t start = 0; start < text.size(); start += MsgTxtRecord::kText.max) {
    DebugLog("Writing Text");
    const MsgTxtRecord record(text.substr(start, MsgTxtRecord::kText.max));
    out.insert(out.end(), record.Bytes().begin(), record.Bytes().end());
  }
  return out;
}

// The counters after one more message on board, or nothing when the base has no number left.
std::optional<MsgInfoRecord> CountedOneMore(const MsgInfoRecord& info, int board) {
  if (info.Get(MsgInfoRecord::kHighMsg) >= kHighestMsgNum) return std::nullopt;
  MsgInfoRecord next = info;
  for (const MsgInfoRecord::U16 counter :
       {MsgInfoRecord::kHighMsg, MsgInfoRecord::kTotalMsgs, MsgInfoRecord::ActiveMsgs(board)})
    next.Set(counter, static_cast<std::uint16_t>(info.Get(counter) + 1));
  return next;
}

// The four appended files of an open base, with the counters file that holds the lock.
struct OpenBase {
  explicit OpenBase(std::string_view dir)
      : idx(BasePath(dir, "MSGIDX.BBS"), MsgIdxRecord::kSize),
        hdr(BasePath(dir, "MSGHDR.BBS"), MsgHdrRecord::kSize),
        txt(BasePath(dir, "MSGTXT.BBS"), MsgTxtRecord::kSize),
        toIdx(BasePath(dir, "MSGTOIDX.BBS"), MsgToIdxRecord::kSize) {}

  void CutBack() noexcept {
    for (AppendedFile* file : {&idx, &hdr, &txt, &toIdx}) file->CutBack();
  }

  // A posting that was stopped between its appends (its process killed, the machine down) leaves
  // one record more in some of the three per-message files, or in all three a message that the
  // counters never took: its number is one above HighMsg. Either remains would put the next
  // message out of line across the files, so they are cut off first. Only those remains are cut:
  // a base out of line by more than one posting was damaged otherwise and is left as it is.
  // Returns false, cutting nothing, for a base out of line by more than that.
  bool DropUnfinishedPosting(std::uint16_t highMsg) {
    const std::int64_t fewest = std::min({idx.Records(), hdr.Records(), toIdx.Records()});
    const std::int64_t most = std::max({idx.Records(), hdr.Records(), toIdx.Records()});
    if (most - fewest > 1) return false;
    std::int64_t messages = fewest;
    if (messages > 0 && most == fewest) {
      MsgIdxRecord last(0, 0);
      idx.ReadRecord(messages - 1, last.Bytes());
      if (last.Get(MsgIdxRecord::kMsgNum) == highMsg + 1) --messages;
    }
    repair.clear();
    for (const auto& [file, name] : {std::pair{&idx, "MSGIDX.BBS"}, {&hdr, "MSGHDR.BBS"}, {&toIdx, "MSGTOIDX.BBS"}}) {
      if (file->Records() <= messages) continue;
      repair += (repair.empty() ? "" : ", ") + std::to_string(file->Records() - messages) + " of " + name;
      file->KeepRecords(messages);
    }
    if (!repair.empty()) {
      repair = "Unfinished posting cut off: " + repair;
      DebugLog(repair);
    }
    return true;
  }

  void Close() {
    for (AppendedFile* file : {&idx, &hdr, &txt, &toIdx}) file->Close();
  }

  AppendedFile idx;
  AppendedFile hdr;
  AppendedFile txt;
  AppendedFile toIdx;
};

// Puts the counters back after a write of them failed part of the way; best effort, as above.
void RestoreCounters(DosFile& infoFile, const MsgInfoRecord& oldInfo) noexcept {
  try {
    infoFile.WriteAt(0, oldInfo.Bytes());
  } catch (const platform::RunTimeError&) {
  }
}

// Everything written under the lock. The counters go last, so that a failure on the way leaves
// them pointing only at records that exist; the appended files are then cut back and the old
// counters put back before the failure goes on to the exit path.
std::int16_t WriteMessage(DosFile& infoFile, OpenBase& base, std::int16_t last) {
  DebugLog("Reading Msginfo.bbs");
  MsgInfoRecord oldInfo;
  if (infoFile.ReadSome(0, oldInfo.Bytes()) != MsgInfoRecord::kSize ||
      !base.DropUnfinishedPosting(oldInfo.Get(MsgInfoRecord::kHighMsg))) {
    DebugLog("Message Base Damaged");
    return post::kBaseDamaged;
  }
  const std::uint8_t board = header.Get(MsgHdrRecord::kBoard);
  const std::optional<MsgInfoRecord> newInfo = CountedOneMore(oldInfo, board);
  if (!newInfo) {
    DebugLog("Message Base Full");
    return post::kBaseFull;
  }
  const std::uint16_t msgNum = newInfo->Get(MsgInfoRecord::kHighMsg);
  DebugLog("New Msg Number is " + std::to_string(msgNum));

  DebugLog("Seek MsgHdr");
  DebugLog("Read MsgHdr");
  DebugLog("Seek MsgTxt");
  DebugLog("Gather and write message text");
  const std::string text = MessageText(last);
  const std::size_t blocks = TextBlockCount(text);
  const std::int64_t startBlock = base.txt.Records();
  if (startBlock + static_cast<std::int64_t>(std::max<std::size_t>(blocks, 1)) > kTextBlockLimit) {
    DebugLog("Message Base Full");
    return post::kBaseFull;
  }
  const std::vector<std::uint8_t> textRecords = TextRecords(text);

  MsgHdrRecord written = header;
  written.Set(MsgHdrRecord::kMsgNum, msgNum);
  written.Set(MsgHdrRecord::kStartBlock, static_cast<std::uint16_t>(startBlock));
  written.Set(MsgHdrRecord::kNumBlocks, static_cast<std::uint16_t>(blocks));
  bool countersTouched = false;
  try {
    base.txt.Append(textRecords);
    DebugLog("Seek HDR");
    DebugLog("Write HDR");
    base.hdr.Append(written.Bytes());
    DebugLog("Seek MsgIdx");
    DebugLog("Write MsgIdx");
    base.idx.Append(MsgIdxRecord(static_cast<std::int16_t>(msgNum), board).Bytes());
    DebugLog("Seek IDX");
    DebugLog("Write IDX");
    base.toIdx.Append(MsgToIdxRecord(header.Get(MsgHdrRecord::kWhoTo)).Bytes());
    DebugLog("Seeking MsgInfo.BBS");
    DebugLog("Writing MsgInfo.BBS");
    countersTouched = true;
    infoFile.WriteAt(0, newInfo->Bytes());
    DebugLog("Ok");
  } catch (const platform::RunTimeError&) {
    base.CutBack();
    if (countersTouched) RestoreCounters(infoFile, oldInfo);
    throw;
  }
  header.Set(MsgHdrRecord::kMsgNum, msgNum);
  return post::kPosted;
}

}  // namespace

MsgHdrRecord& MsgHeader() { return header; }
MessageLines& MsgLines() { return lines; }
const std::string& LastPostRepair() { return repair; }

std::int16_t PostMsg(std::int16_t last, std::string_view dir) {
  DebugLog("Start PostMsg Function");
  repair.clear();
  lines[0] = kIdentificationLine;
  if (const std::int16_t refused = CheckBeforePosting(dir); refused != post::kPosted) return refused;

  DosFile infoFile = DosFile::Open(BasePath(dir, "MSGINFO.BBS"), OpenMode::kReadWrite);
  DebugLog("Locking Message Base");
  platform::RegionLock lock = LockRegion(infoFile.Fd(), kMsgBaseLockOffset, 1);
  DebugLog("Returned " + std::to_string(lock.Result()));
  if (lock.Result() > 0) {
    infoFile.Close();
    return post::kLockRefused;
  }

  // An exception from here on releases the lock and closes the files on its way out.
  DebugLog("Assigning and Opening Message Base Files");
  OpenBase base(dir);
  const std::int16_t result = WriteMessage(infoFile, base, last);
  DebugLog("Unlocking Message Base");
  UnlockRegion(lock);
  DebugLog("Closing Message Base Files");
  infoFile.Close();
  base.Close();
  DebugLog("Finished PostMsg Function");
  return result;
}

}  // namespace doorkit
