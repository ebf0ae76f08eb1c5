/*
 * Posts messages into a Hudson message base in a temporary directory and compares the resulting
 * files, byte for byte or through an independent reader, with what the posting should leave. Input
 * goes through shared kit state: a test fills the header, the text lines and the session settings,
 * then posts, and the posting writes the new number and the identification line back into that
 * state. Refusals and failed writes are judged by comparing snapshots of the base files taken
 * before and after. Locking and contention are exercised with forked processes, while I/O cost and
 * a full disk are exercised by replacing the system calls the platform layer uses.
 */
#include "doorkit/message_base.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/region_lock.h"
#include "platform/run_error.h"
#include "platform/syscalls.h"
#include "support/hudson_reader.h"
#include "support/kit_fixture.h"

namespace doorkit {
namespace {

using testsupport::HudsonBase;
using testsupport::ReadHudsonBase;
using testsupport::WriteHudsonBase;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The refusal case with every file missing expects the code for MSGTOIDX.BBS, the last entry here.
constexpr std::array<const char*, 5> kFileNames{"MSGINFO.BBS", "MSGIDX.BBS", "MSGHDR.BBS", "MSGTXT.BBS",
                                                "MSGTOIDX.BBS"};

// The kit's header and lines outlive a single test, so the constructor resets both and leaves a
// valid header for board 1. A test therefore only sets what it is about.
class PostMsgTest : public testsupport::KitTest {
 protected:
  PostMsgTest() {
    session.Bbs = BbsType::kRemoteAccess200;
    FillHeader(1, "Sysop Name", "VL Callback Door", "A subject");
    MsgLines() = {};
  }

  // Clears the whole record before setting fields, because a posting stores its message number in
  // the same header and a reused one would carry old values along. The two attribute bits together
  // make the 0x48 that the byte test expects.
  static void FillHeader(std::uint8_t board, std::string_view to, std::string_view from, std::string_view subject) {
    MsgHdrRecord& h = MsgHeader();
    h = MsgHdrRecord{};
    h.Set(MsgHdrRecord::kBoard, board);
    h.Set(MsgHdrRecord::kWhoTo, to);
    h.Set(MsgHdrRecord::kWhoFrom, from);
    h.Set(MsgHdrRecord::kSubject, subject);
    h.Set(MsgHdrRecord::kPostDate, "03-16-93");
    h.Set(MsgHdrRecord::kPostTime, "14:05");
    h.Set(MsgHdrRecord::kMsgAttr, MsgHdrRecord::kAttrPrivate | MsgHdrRecord::kAttrLocal);
  }

  // A missing file gets no entry instead of an empty one, so comparing two snapshots also shows a
  // file that was created or removed in between.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const char* name : kFileNames)
      if (dir.Exists(name)) files[name] = dir.Read(name);
    return files;
  }

  std::int16_t Post(std::int16_t last) { return PostMsg(last, dir.Path()); }
};

// The kit's records against bytes laid out by hand from the published layout.
TEST_F(PostMsgTest, WritesEveryRecordByteForByte) {
  WriteHudsonBase(dir.Path(), 0, 0);
  MsgLines()[1] = "Hi\r";
  // The two bytes of the cost differ so that a swapped byte order would show: 0x0102 must appear
  // as 2 at offset 22 and 1 at offset 23.
  MsgHeader().Set(MsgHdrRecord::kCost, 0x0102);
  MsgHeader().Set(MsgHdrRecord::kOrigZone, 2);
  ASSERT_EQ(Post(1), post::kPosted);

  // Fields are a length byte followed by characters, padded here with zeros. The addressee starts
  // at 42 and the sender at 78, which gives each 36 bytes, and the subject takes the remaining 73
  // bytes from 114 to 187.
  std::string header(187, '\0');
  header[0] = 1;     // MsgNum
  header[10] = 1;    // NumBlocks
  header[21] = 2;    // OrigZone, carried from the template
  header[22] = 2;    // Cost, little-endian
  header[23] = 1;
  header[24] = 0x48;  // private, local
  header[26] = 1;     // board
  // The literal is split after the length byte because a hex escape takes in every hex digit that
  // follows, and the 1 of the time would become part of it. The subject below is split for the
  // same reason, since A is a hex digit.
  header.replace(27, 6, std::string("\x05" "14:05", 6));
  header.replace(33, 9, std::string("\x08" "03-16-93", 9));
  header.replace(42, 11, std::string("\x0aSysop Name", 11));
  header.replace(78, 17, std::string("\x10VL Callback Door", 17));
  header.replace(114, 10, std::string("\x09" "A subject", 10));
  EXPECT_EQ(dir.Read("MSGHDR.BBS"), header);
  // The explicit length keeps the zero byte, which would otherwise end the literal. The entry is
  // the message number 1 in two bytes, low byte first, then the board.
  EXPECT_EQ(dir.Read("MSGIDX.BBS"), std::string("\x01\x00\x01", 3));
  EXPECT_EQ(dir.Read("MSGTOIDX.BBS"), std::string("\x0aSysop Name", 11) + std::string(25, '\0'));
  // The length byte 0x17 is 23: 20 characters of identification line, counting its leading control
  // byte and its CR, plus 3 for the posted line.
  std::string text = std::string(1, '\x17') + "\x01PID: ZQDoor 4.1/b1\rHi\r";
  text.resize(256, '\0');
  EXPECT_EQ(dir.Read("MSGTXT.BBS"), text);
  // Three 16-bit counters take 6 bytes and 200 boards take 2 bytes each, which makes 406. Board 1
  // is the first of them, at offset 6.
  std::string info(406, '\0');
  info[2] = 1;        // HighMsg
  info[4] = 1;        // TotalMsgs
  info[6] = 1;        // board 1
  EXPECT_EQ(dir.Read("MSGINFO.BBS"), info);
  EXPECT_EQ(MsgHeader().Get(MsgHdrRecord::kMsgNum), 1);
  EXPECT_EQ(MsgLines()[0], "\x01PID: ZQDoor 4.1/b1\r");
}

struct TextCase {
  const char* name;
  std::vector<std::size_t> lineLengths;  // lines 1..n of 'x' plus CR, cut to 80 by the field
  std::int16_t last;
  // Expected length byte of each new text record, in order; empty when the message gets no record
  // at all.
  std::vector<std::size_t> blockLengths;
};

class TextBlocks : public PostMsgTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextBlocks, SplitsTextInto255CharacterRecords) {
  const TextCase& c = GetParam();
  // Starting behind existing blocks makes a start block that is wrongly counted from zero visible.
  constexpr int kOldBlocks = 3;
  WriteHudsonBase(dir.Path(), 10, 10, {}, kOldBlocks);
  std::string expected = std::string(kIdentificationLine);
  for (std::size_t i = 0; i < c.lineLengths.size(); ++i) {
    // Each line uses its own letter, so lines that are swapped or repeated change the text and not
    // just its length.
    const std::string line = std::string(c.lineLengths[i], static_cast<char>('a' + i)) + "\r";
    MsgLines()[i + 1] = line;
    // Mirrors the cut made by the line field: a line of 200 characters keeps its first 80 and
    // loses its CR with the rest.
    if (static_cast<std::int16_t>(i + 1) <= c.last) expected += line.substr(0, kMsgLineMax);
  }
  // With a negative last line even the identification line is left out, so the message has a
  // header but no text.
  if (c.last < 0) expected.clear();
  ASSERT_EQ(Post(c.last), post::kPosted);

  const HudsonBase base = ReadHudsonBase(dir.Path());
  ASSERT_THAT(base.problems, IsEmpty());
  ASSERT_EQ(base.messages.size(), 1u);
  EXPECT_EQ(base.messages[0].startBlock, kOldBlocks);
  EXPECT_EQ(base.messages[0].numBlocks, static_cast<int>(c.blockLengths.size()));
  EXPECT_EQ(base.textBlocks, kOldBlocks + static_cast<int>(c.blockLengths.size()));
  EXPECT_EQ(base.messages[0].text, expected);
  const std::string txt = dir.Read("MSGTXT.BBS");
  for (std::size_t b = 0; b < c.blockLengths.size(); ++b)
    EXPECT_EQ(static_cast<unsigned char>(txt[(kOldBlocks + b) * 256]), c.blockLengths[b]) << "block " << b;
}

// The lengths include the 20 characters of the identification line and one CR per line. Two lines
// of 40 give 20 + 41 + 41 = 102. Lines of 79, 79 and 74 give 20 + 80 + 80 + 75 = 255, which just
// fills a record, and one more character opens a second record of length 1. Four lines cut to 80
// give 340, split as 255 and 85. A last line of 500 adds nothing beyond the filled line: 20 + 2 =
// 22.
INSTANTIATE_TEST_SUITE_P(
    PostMsg, TextBlocks,
    ::testing::Values(TextCase{"TwoLinesOf40", {40, 40}, 2, {102}},
                      TextCase{"Exactly255", {79, 79, 74}, 3, {255}},
                      TextCase{"Exactly256", {79, 79, 75}, 3, {255, 1}},
                      TextCase{"LongLinesCutTo80", {200, 200, 200, 200}, 4, {255, 85}},
                      TextCase{"OnlyTheIdentification", {40}, 0, {20}},
                      TextCase{"NegativeLastIsEmpty", {40}, -1, {}},
                      TextCase{"LastBeyondTheLines", {1}, 500, {22}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PostMsgTest, CountsTheMessageOnItsBoard) {
  // Boards count from 1 and this array from 0, so entry 4 is board 5. Entry 5 holds a different
  // count to show that the neighbouring board is left alone.
  std::array<int, 200> active{};
  active[4] = 7;
  active[5] = 33;
  WriteHudsonBase(dir.Path(), 499, 120, active);
  std::string info = dir.Read("MSGINFO.BBS");
  info[0] = 17;  // LowMsg stays as it is
  dir.Write("MSGINFO.BBS", info);
  FillHeader(5, "Joe Caller", "Sysop Name", "Welcome");
  MsgLines()[1] = "Hello\r";

  ASSERT_EQ(Post(1), post::kPosted);
  const HudsonBase base = ReadHudsonBase(dir.Path());
  ASSERT_THAT(base.problems, IsEmpty());
  EXPECT_EQ(base.lowMsg, 17);
  EXPECT_EQ(base.highMsg, 500);
  EXPECT_EQ(base.totalMsgs, 121);
  EXPECT_EQ(base.activeMsgs[4], 8);
  EXPECT_EQ(base.activeMsgs[5], 33);
  ASSERT_EQ(base.messages.size(), 1u);
  EXPECT_EQ(base.messages[0].number, 500);
  EXPECT_EQ(base.messages[0].board, 5);
  EXPECT_EQ(base.messages[0].to, "Joe Caller");
  EXPECT_EQ(MsgHeader().Get(MsgHdrRecord::kMsgNum), 500);
}

struct RefusalCase {
  const char* name;
  std::vector<const char*> missing;
  BbsType bbs;
  bool postWithoutBbsType;
  std::uint8_t board;
  std::int16_t expected;
};

class Refusals : public PostMsgTest, public ::testing::WithParamInterface<RefusalCase> {};

// The files are removed before the snapshot is taken, so the comparison also proves that a refused
// posting does not create the missing ones.
TEST_P(Refusals, LastFailingCheckWinsAndNothingChanges) {
  const RefusalCase& c = GetParam();
  WriteHudsonBase(dir.Path(), 3, 3);
  for (const char* name : c.missing) std::remove(dir.File(name).c_str());
  session.Bbs = c.bbs;
  session.PostWithoutBbsType = c.postWithoutBbsType;
  MsgHeader().Set(MsgHdrRecord::kBoard, c.board);
  const auto before = Snapshot();
  EXPECT_EQ(Post(1), c.expected);
  EXPECT_EQ(Snapshot(), before);
}

// The combined cases fix the order of the checks: with no BBS type and no MSGHDR.BBS the missing
// file is reported, so the file checks come after the type check and override its result. Boards 0
// and 201 lie just outside the valid range of 1 to 200.
INSTANTIATE_TEST_SUITE_P(
    PostMsg, Refusals,
    ::testing::Values(
        RefusalCase{"AllFilesMissing", {kFileNames.begin(), kFileNames.end()}, BbsType::kRemoteAccess200, false, 1,
                    post::kNoMsgToIdx},
        RefusalCase{"OnlyMsgInfoMissing", {"MSGINFO.BBS"}, BbsType::kQuickBbs276, false, 1, post::kNoMsgInfo},
        RefusalCase{"OnlyMsgIdxMissing", {"MSGIDX.BBS"}, BbsType::kQuickBbs275, false, 1, post::kNoMsgIdx},
        RefusalCase{"OnlyMsgHdrMissing", {"MSGHDR.BBS"}, BbsType::kRemoteAccess110, false, 1, post::kNoMsgHdr},
        RefusalCase{"OnlyMsgTxtMissing", {"MSGTXT.BBS"}, BbsType::kRemoteAccess200, false, 1, post::kNoMsgTxt},
        RefusalCase{"NoBbsType", {}, BbsType::kNone, false, 1, post::kNoBbsType},
        RefusalCase{"NoBbsTypeAndAFileMissing", {"MSGHDR.BBS"}, BbsType::kNone, false, 1, post::kNoMsgHdr},
        RefusalCase{"BoardZero", {}, BbsType::kRemoteAccess200, false, 0, post::kBadBoard},
        RefusalCase{"BoardAbove200", {}, BbsType::kRemoteAccess200, false, 201, post::kBadBoard}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PostMsgTest, PostsWithoutBbsTypeWhenAllowed) {
  WriteHudsonBase(dir.Path(), 0, 0);
  session.Bbs = BbsType::kNone;
  session.PostWithoutBbsType = true;
  EXPECT_EQ(Post(0), post::kPosted);
  // The highest valid board, whose counter is the last entry of the array, index 199.
  MsgHeader().Set(MsgHdrRecord::kBoard, 200);
  EXPECT_EQ(Post(0), post::kPosted);
  EXPECT_EQ(ReadHudsonBase(dir.Path()).activeMsgs[199], 1);
}

TEST_F(PostMsgTest, FindsTheFilesWithoutRegardToCase) {
  WriteHudsonBase(dir.Path(), 0, 0);
  // On a case-sensitive file system a lookup by the exact upper-case name would miss this file,
  // and the posting would refuse or start a second one beside it.
  std::rename(dir.File("MSGTXT.BBS").c_str(), dir.File("msgtxt.bbs").c_str());
  ASSERT_EQ(Post(0), post::kPosted);
  EXPECT_EQ(dir.Read("msgtxt.bbs").size(), 256u);
  EXPECT_FALSE(dir.Exists("MSGTXT.BBS"));
}

// A lock holder in another process, as another node of the board would be.
class LockHolder {
 public:
  // One pipe carries the child's answer to the test and the other the order to let go. The
  // constructor returns only after the child has answered, so a posting that follows cannot run
  // ahead of the lock.
  explicit LockHolder(const std::string& path) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    EXPECT_EQ(::pipe(release_), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      // The descriptor stays open until the child exits, which keeps the lock for the holder's
      // whole lifetime.
      const int fd = ::open(path.c_str(), O_RDWR);
      const bool locked = fd >= 0 && platform::LockRegion(fd, kMsgBaseLockOffset, 1) == 0;
      const char answer = locked ? 'L' : 'F';
      (void)!::write(ready[1], &answer, 1);
      // Blocks until the destructor sends its byte. The child has its own copy of the writing end,
      // so merely closing the test's end would not wake it.
      char ignored;
      (void)!::read(release_[0], &ignored, 1);
      ::_exit(0);
    }
    char answer = 0;
    EXPECT_EQ(::read(ready[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'L');
    ::close(ready[0]);
    ::close(ready[1]);
  }
  // Waits for the child to exit after releasing it, so the lock is gone by the time the enclosing
  // scope has ended and the next posting can take it at once.
  ~LockHolder() {
    (void)!::write(release_[1], "x", 1);
    ::waitpid(pid_, nullptr, 0);
    ::close(release_[0]);
    ::close(release_[1]);
  }

 private:
  pid_t pid_ = -1;
  int release_[2] = {-1, -1};
};

TEST_F(PostMsgTest, RefusesWhenAnotherProcessHoldsTheLock) {
  WriteHudsonBase(dir.Path(), 41, 41);
  const auto before = Snapshot();
  {
    // The holder lives only in this block. The posting after it must get number 42, which shows
    // that the refused one used up no number.
    LockHolder holder(dir.File("MSGINFO.BBS"));
    EXPECT_EQ(Post(1), post::kLockRefused);
    EXPECT_EQ(Snapshot(), before);
  }
  EXPECT_EQ(Post(1), post::kPosted);
  EXPECT_EQ(ReadHudsonBase(dir.Path()).highMsg, 42);
}

TEST_F(PostMsgTest, RefusesWhenNoNumberIsLeft) {
  // 32767 is the largest signed 16-bit value, so there is no next message number to give out.
  WriteHudsonBase(dir.Path(), 32767, 500);
  const auto before = Snapshot();
  EXPECT_EQ(Post(1), post::kBaseFull);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(PostMsgTest, RefusesTextBeyondTheLastBlockNumber) {
  WriteHudsonBase(dir.Path(), 10, 10);
  // A sparse MSGTXT.BBS of 65535 records: one block number is left.
  ASSERT_EQ(::truncate(dir.File("MSGTXT.BBS").c_str(), 65535 * 256), 0);
  // Three full lines and the identification line make 20 + 240 = 260 characters, which need two
  // records. The first line alone makes 100 and fits into the single record that is left.
  MsgLines()[1] = std::string(79, 'x') + "\r";
  MsgLines()[2] = std::string(79, 'y') + "\r";
  MsgLines()[3] = std::string(79, 'z') + "\r";
  const auto sizeBefore = dir.Read("MSGHDR.BBS").size();
  EXPECT_EQ(Post(3), post::kBaseFull);  // two blocks do not fit
  EXPECT_EQ(dir.Read("MSGHDR.BBS").size(), sizeBefore);
  EXPECT_EQ(ReadHudsonBase(dir.Path()).highMsg, 10);

  ASSERT_EQ(Post(1), post::kPosted);  // one block does
  const HudsonBase base = ReadHudsonBase(dir.Path());
  ASSERT_EQ(base.messages.size(), 1u);
  EXPECT_EQ(base.messages[0].startBlock, 65535);
  EXPECT_EQ(base.highMsg, 11);
}

TEST_F(PostMsgTest, AppendsAfterTheLastWholeRecord) {
  WriteHudsonBase(dir.Path(), 0, 0);
  // The new record must start at byte 256, over the torn part, so the file ends at exactly two
  // records. The 50 bytes of header hold no whole record, so the new header starts at 0 and the
  // file ends up 187 bytes long.
  dir.Write("MSGTXT.BBS", std::string(256 + 100, 'q'));  // a torn record at the end
  dir.Write("MSGHDR.BBS", std::string(50, 'q'));
  ASSERT_EQ(Post(0), post::kPosted);
  EXPECT_EQ(dir.Read("MSGTXT.BBS").size(), 512u);
  const std::string hdr = dir.Read("MSGHDR.BBS");
  ASSERT_EQ(hdr.size(), 187u);
  EXPECT_EQ(hdr[8], 1);  // StartBlock: after the one whole record
}

// A counters file shorter than its record is a damaged base: nothing is written into it, and the
// posting reports it instead of ending the program.
TEST_F(PostMsgTest, ShortCountersFileIsADamagedBase) {
  WriteHudsonBase(dir.Path(), 0, 0);
  dir.Write("MSGINFO.BBS", std::string(10, '\0'));
  const auto before = Snapshot();
  EXPECT_EQ(Post(1), post::kBaseDamaged);
  EXPECT_EQ(Snapshot(), before);
}

// Cuts the fixed-width time stamp off each log line so that only the messages are compared. The
// sample prefix supplies the width, and a line shorter than it makes substr throw.
std::vector<std::string> DebugTexts(const std::string& log) {
  std::vector<std::string> texts;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    // The log is split at the line feed, which leaves a carriage return at the end of a line that
    // had one.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    texts.push_back(line.substr(std::string(" % 03-16-93  14:05:09   ").size()));
  }
  return texts;
}

TEST_F(PostMsgTest, WritesItsStepsToTheDebugLog) {
  WriteHudsonBase(dir.Path(), 499, 0);
  session.DebugEnabled = true;
  // 20 + 3 * 80 = 260 characters fill two text records, which is why the text is written twice in
  // the expected log. The list also pins the order of the files: the counters come last, after
  // text, header and both indexes, and the lock is released only after them.
  MsgLines()[1] = std::string(79, 'x') + "\r";
  MsgLines()[2] = std::string(79, 'x') + "\r";
  MsgLines()[3] = std::string(79, 'x') + "\r";
  ASSERT_EQ(Post(3), post::kPosted);
  EXPECT_THAT(DebugTexts(dir.Read("DEBUG01.ZQD")),
              ElementsAre("Start PostMsg Function", "Locking Message Base", "Locking File", "Returned 0",
                          "Assigning and Opening Message Base Files", "Reading Msginfo.bbs",
                          "New Msg Number is 500", "Seek MsgHdr", "Read MsgHdr", "Seek MsgTxt",
                          "Gather and write message text", "Writing Text", "Writing Text", "Seek HDR", "Write HDR",
                          "Seek MsgIdx", "Write MsgIdx", "Seek IDX", "Write IDX", "Seeking MsgInfo.BBS",
                          "Writing MsgInfo.BBS", "Ok", "Unlocking Message Base", "UnLock File",
                          "Closing Message Base Files", "Finished PostMsg Function"));
}

TEST_F(PostMsgTest, RefusedLockIsInTheDebugLog) {
  WriteHudsonBase(dir.Path(), 0, 0);
  session.DebugEnabled = true;
  // The log ends with the result of the lock attempt: the base files are not opened and no
  // unlocking is logged.
  LockHolder holder(dir.File("MSGINFO.BBS"));
  ASSERT_EQ(Post(1), post::kLockRefused);
  EXPECT_THAT(DebugTexts(dir.Read("DEBUG01.ZQD")),
              ElementsAre("Start PostMsg Function", "Locking Message Base", "Locking File", "Returned 33"));
}

// Counts the bytes that pass through the system-call seam.
struct IoCounter {
  // The replaced calls are plain static functions without an object of their own, so the totals
  // are static too and a test must zero them before it counts.
  static inline std::size_t bytesRead = 0;
  static inline std::size_t bytesWritten = 0;
  static ssize_t Pread(int fd, void* buf, size_t n, off_t at) {
    const ssize_t got = platform::RealSyscalls().pread(fd, buf, n, at);
    // Adds what was really transferred, not what was asked for; a failed call returns -1 and must
    // not reach the unsigned total.
    if (got > 0) bytesRead += static_cast<std::size_t>(got);
    return got;
  }
  static ssize_t Pwrite(int fd, const void* buf, size_t n, off_t at) {
    const ssize_t put = platform::RealSyscalls().pwrite(fd, buf, n, at);
    if (put > 0) bytesWritten += static_cast<std::size_t>(put);
    return put;
  }
};

TEST_F(PostMsgTest, CostDoesNotGrowWithTheBase) {
  WriteHudsonBase(dir.Path(), 0, 0);
  // Makes the base large enough that a posting which read through any file, or rewrote one, would
  // go far beyond the totals below.
  for (int i = 0; i < 300; ++i) ASSERT_EQ(Post(0), post::kPosted);
  platform::Syscalls counting = platform::RealSyscalls();
  counting.pread = IoCounter::Pread;
  counting.pwrite = IoCounter::Pwrite;
  IoCounter::bytesRead = IoCounter::bytesWritten = 0;
  {
    platform::ScopedSyscalls seam(counting);
    ASSERT_EQ(Post(0), post::kPosted);
  }
  // The counters, and the last index entry to find a posting that did not finish.
  EXPECT_EQ(IoCounter::bytesRead, 406u + 3u);
  // One text record, one header, one index entry, one addressee entry and the counters, 888 bytes
  // in all. The message is the identification line alone, so it needs a single text record.
  EXPECT_EQ(IoCounter::bytesWritten, 256u + 187u + 3u + 36u + 406u);
}

// Makes one write through the seam meet a full disk, after writing part of its bytes when asked.
// Writes after it succeed, as overwriting blocks a file already has does on a full disk.
struct DiskFull {
  // Number of writes let through before the failing one. With 2, the first two calls pass and the
  // third fails; the counter is then negative, so later calls pass again.
  static inline int callsUntilFailure = 0;
  // Bytes the failing write still stores before the error, or 0 to fail at once. A write no longer
  // than this fails outright.
  static inline std::size_t partial = 0;
  static ssize_t Pwrite(int fd, const void* buf, size_t n, off_t at) {
    if (callsUntilFailure-- != 0) return platform::RealSyscalls().pwrite(fd, buf, n, at);
    if (partial > 0 && n > partial) {
      // Cleared on use, so the follow-up call for the remaining bytes takes the error path instead
      // of being cut short a second time.
      const std::size_t part = std::exchange(partial, 0);
      callsUntilFailure = 0;  // the rest of this write is the one that fails
      return platform::RealSyscalls().pwrite(fd, buf, part, at);
    }
    errno = ENOSPC;
    return -1;
  }
};

TEST_F(PostMsgTest, FullDiskMidwayLeavesTheBaseAsItWas) {
  for (const std::size_t partial : {std::size_t{0}, std::size_t{100}}) {
    // Moves the failure one write further each round and ends with the first posting that
    // succeeds, when the failure lies beyond its last write. The number of writes need not be
    // known here.
    for (int failAt = 0;; ++failAt) {
      SCOPED_TRACE("partial " + std::to_string(partial) + ", write " + std::to_string(failAt));
      // Every round needs a fresh base and fresh failure settings, because the previous round may
      // have used up only part of them.
      WriteHudsonBase(dir.Path(), 7, 7, {}, 2);
      MsgLines()[1] = std::string(300, 'x');
      MsgLines()[2] = std::string(300, 'y');
      MsgLines()[3] = std::string(300, 'z');
      MsgLines()[4] = std::string(300, 'w');
      const auto before = Snapshot();
      platform::Syscalls failing = platform::RealSyscalls();
      failing.pwrite = DiskFull::Pwrite;
      DiskFull::callsUntilFailure = failAt;
      DiskFull::partial = partial;
      std::int16_t result = -1;
      try {
        platform::ScopedSyscalls seam(failing);
        result = Post(4);
      } catch (const platform::RunTimeError& e) {
        EXPECT_EQ(e.Code(), platform::rte::kDiskWrite);
        // Covers the counters as well, which are overwritten in place: after a partial write of
        // 100 of their 406 bytes the old contents must be back, which cutting the file could not
        // achieve.
        EXPECT_EQ(Snapshot(), before);
        continue;
      }
      ASSERT_EQ(result, post::kPosted);
      // Reaching 5 means that rounds 0 to 4 each ended in a reported write error with the base
      // restored.
      EXPECT_GE(failAt, 5) << "every one of the five writes must be able to fail";
      const HudsonBase base = ReadHudsonBase(dir.Path());
      EXPECT_THAT(base.problems, IsEmpty());
      EXPECT_EQ(base.highMsg, 8);
      break;
    }
  }
}

// Every node posting at once: each child process posts its messages, retrying a refused lock
// after a short pause as a door that wants to wait would.
TEST_F(PostMsgTest, SixteenProcessesPostingAtOnce) {
  constexpr int kProcesses = 16;
  constexpr int kEach = 25;
  WriteHudsonBase(dir.Path(), 0, 0);
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // A forked child has its own copy of the header and lines, so the processes share only the
    // files. It leaves through _exit, which skips the fixture's cleanup of the directory the
    // others still use.
    if (pid == 0) {
      int status = 0;
      for (int i = 0; i < kEach && status == 0; ++i) {
        FillHeader(static_cast<std::uint8_t>(p % 4 + 1), "Node " + std::to_string(p),
                   "Poster", "Subject " + std::to_string(p) + "/" + std::to_string(i));
        MsgLines()[1] = "Text of " + std::to_string(p) + "/" + std::to_string(i) + "\r";
        // Varies the text length from message to message, so that mixed-up blocks show. The length
        // is at most 79, which with the CR just fills a line: message 6 gets 78 characters and
        // message 7 gets 91 % 80 = 11.
        MsgLines()[2] = std::string(static_cast<std::size_t>(i * 13 % 80), 'x') + "\r";
        std::int16_t result;
        while ((result = Post(2)) == post::kLockRefused) ::usleep(200);
        // Any result but success ends the loop and becomes the exit status, which the parent then
        // reports.
        status = result;
      }
      ::_exit(status);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  const HudsonBase base = ReadHudsonBase(dir.Path());
  ASSERT_THAT(base.problems, IsEmpty());
  constexpr int kTotal = kProcesses * kEach;
  EXPECT_EQ(base.highMsg, kTotal);
  EXPECT_EQ(base.totalMsgs, kTotal);
  // Sixteen processes spread evenly over four boards put 4 * 25 = 100 messages on each.
  for (int board = 1; board <= 4; ++board) EXPECT_EQ(base.activeMsgs[static_cast<std::size_t>(board - 1)], kTotal / 4);
  ASSERT_EQ(base.messages.size(), static_cast<std::size_t>(kTotal));
  std::set<std::string> subjects;
  for (std::size_t i = 0; i < base.messages.size(); ++i) {
    const testsupport::HudsonMessage& m = base.messages[i];
    // Numbers without a gap or repeat, in file order, show that reading the counters and writing
    // them back happened under one lock.
    EXPECT_EQ(m.number, static_cast<int>(i) + 1);
    EXPECT_TRUE(subjects.insert(m.subject).second) << m.subject;
    const std::string who = m.subject.substr(std::string("Subject ").size());
    // The subject tells which process and message this was, so the other fields can be worked out
    // again. For 7/12, stoi stops at the slash and gives 7, and the part after it gives 12.
    const int p = std::stoi(who);
    const int n = std::stoi(who.substr(who.find('/') + 1));
    EXPECT_EQ(m.to, "Node " + std::to_string(p));
    EXPECT_EQ(m.board, p % 4 + 1);
    EXPECT_EQ(m.text, std::string(kIdentificationLine) + "Text of " + who + "\r" +
                          std::string(static_cast<std::size_t>(n * 13 % 80), 'x') + "\r");
  }
  EXPECT_EQ(subjects.size(), static_cast<std::size_t>(kTotal));
}

}  // namespace
}  // namespace doorkit
