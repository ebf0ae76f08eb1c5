/*
 * Builds USERON.BBS files byte by byte and checks what the node functions read back from them.
 * Each test sets the board type in the shared session, which decides the record size and field
 * offsets, then writes records into the fixture's directory and calls the reader, counter or
 * finder. The same session also carries the caller's name, the multi-node switch and the semaphore
 * directory, and later tests use these to check file names, waiting messages and the forced end of
 * the door.
 */
#include "doorkit/node_status.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "doorkit/drop_files.h"
#include "drop_test_support.h"
#include "support/kit_fixture.h"

namespace doorkit {
namespace {

// A USERON.BBS record with its fields at the offsets of one layout.
struct Record {
  platform::Bytes bytes;
  explicit Record(std::size_t size) : bytes(size, 0) {}
  // Stores a length byte at the offset and the characters right after it, with no terminator.
  // Nothing checks the field's width, so a text that is too long runs into the next field, and one
  // that passes the end of the record writes outside the vector.
  Record& Text(std::size_t at, const std::string& text) {
    bytes[at] = static_cast<std::uint8_t>(text.size());
    std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at) + 1);
    return *this;
  }
  Record& Byte(std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return *this;
  }
  // Low byte first: 2400 is 0x0960, so 0x60 goes to the offset and 0x09 to the byte after it.
  Record& Word(std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
    return *this;
  }
};

// A RemoteAccess or QuickBBS 2.76 record (the layouts that share the first 101 bytes).
Record Node(std::size_t size, const std::string& name, std::uint8_t line) {
  return Record(size).Text(0, name).Text(36, name + " handle").Byte(72, line).Word(73, 2400).Text(75, "Town");
}

class NodeStatusTest : public testsupport::KitTest {
 protected:
  // The base class has already made the directory when this runs. The current directory and both
  // environment variables point to it, so a lookup by any of these ways lands on the test's own
  // USERON.BBS.
  NodeStatusTest() : inSystemDir(dir.Path()) {
    ::setenv("RA", dir.Path().c_str(), 1);
    ::setenv("QUICK", dir.Path().c_str(), 1);
  }
  // Environment variables belong to the whole process, so they would otherwise still name this
  // directory in later tests.
  ~NodeStatusTest() override {
    ::unsetenv("RA");
    ::unsetenv("QUICK");
  }
  // Records are joined without header or padding, so a record's place in the file follows from its
  // size alone.
  void WriteUseron(const std::vector<Record>& records) const {
    platform::Bytes file;
    for (const Record& r : records) file.insert(file.end(), r.bytes.begin(), r.bytes.end());
    testsupport::WriteBytes(dir.File("USERON.BBS"), file);
  }
  // Replaces the file with a single record and reads it as node 1, since nodes are counted from
  // one. The board type stays set in the session afterwards.
  NodeInfo Only(BbsType bbs, const Record& record) {
    session.Bbs = bbs;
    WriteUseron({record});
    return ReadNodeInfo(1);
  }

  testsupport::ScopedCurrentDir inSystemDir;
};

TEST_F(NodeStatusTest, RemoteAccess200Records) {
  // Status 255 selects the record's own text at 103 instead of a built-in one. 0x48 sets bits 3
  // and 6, which together give DoNotDisturb and Ready; the 0x07 used further down sets the three
  // low bits and leaves Ready off.
  NodeInfo info = Only(BbsType::kRemoteAccess200, Node(214, "Ann Lee", 1).Byte(101, 255).Text(103, "Away").Byte(102, 0x48));
  EXPECT_EQ(info.Name, "Ann Lee");
  EXPECT_EQ(info.Handle, "Ann Lee handle");
  EXPECT_EQ(info.Line, 1);
  EXPECT_EQ(info.Baud, 2400);
  EXPECT_EQ(info.City, "Town");
  EXPECT_EQ(info.StatusText, "Away");
  EXPECT_TRUE(info.DoNotDisturb);
  EXPECT_TRUE(info.Ready);
  EXPECT_FALSE(info.Hidden);
  EXPECT_FALSE(info.WantsChat);

  // 9 is neither a built-in code nor 255, so the status text is empty.
  info = Only(BbsType::kRemoteAccess200, Node(214, "Ann", 1).Byte(101, 9).Byte(102, 0x07));
  EXPECT_EQ(info.StatusText, "");
  EXPECT_TRUE(info.Hidden);
  EXPECT_TRUE(info.WantsChat);
  EXPECT_TRUE(info.ReservedFlag);
  EXPECT_FALSE(info.Ready);

  // The built-in texts keep their padding to ten characters, so the comparison includes the
  // trailing spaces.
  const char* texts[] = {"Browsing  ", "File Xfer ", "Messages  ", "Door      ", "Sysop Chat", "Ans Q'nre ", "User Chat ", "New User  "};
  for (std::uint8_t code = 0; code < 8; ++code)
    EXPECT_EQ(Only(BbsType::kRemoteAccess200, Node(214, "A", 1).Byte(101, code)).StatusText, texts[code]);
}

TEST_F(NodeStatusTest, RemoteAccess110Records) {
  // In this layout the status code is at 102, and 101 and 103 hold flags. Code 6 gives no text
  // here, although the 2.00 layout has one for it.
  NodeInfo info = Only(BbsType::kRemoteAccess110, Node(104, "Bob", 2).Byte(101, 1).Byte(102, 6).Byte(103, 1));
  EXPECT_EQ(info.StatusText, "");
  EXPECT_TRUE(info.Ready);
  EXPECT_TRUE(info.DoNotDisturb);
  EXPECT_TRUE(info.Hidden);
  info = Only(BbsType::kRemoteAccess110, Node(104, "Bob", 2).Byte(102, 2));
  EXPECT_EQ(info.StatusText, "Messages  ");
  EXPECT_FALSE(info.Ready);
  EXPECT_EQ(Only(BbsType::kRemoteAccess110, Node(104, "Bob", 2).Byte(102, 7)).StatusText, "");
}

TEST_F(NodeStatusTest, QuickBbsRecords) {
  const char* texts[] = {"Browsing  ", "Door      ", "ZUZ       ", "Read Msgs ", "Write Msgs", "Sysop Chat", "User Chat ",
                         "Ans Q'nre ", "View Text ", "Download  ", "Upload    ", "List Files", "FileSearch", "Login     ",
                         "Logout    ", ""};
  // The status code is at 103 in this layout. Code 15 is one past the last text and must give an
  // empty one.
  for (std::uint8_t code = 0; code < 16; ++code) {
    const NodeInfo info = Only(BbsType::kQuickBbs276, Node(113, "Cy", 3).Byte(103, code).Byte(101, 1));
    EXPECT_EQ(info.StatusText, texts[code]);
    EXPECT_FALSE(info.Ready);
    EXPECT_TRUE(info.DoNotDisturb);
  }

  // The 66-byte layout has no handle, so the name serves for both. Line is 4 although this is
  // record 1: it comes from the byte at 36, not from the position in the file.
  NodeInfo info = Only(BbsType::kQuickBbs275, Record(66).Text(0, "Dee").Byte(36, 4).Word(37, 9600).Text(39, "Ville").Byte(65, 1));
  EXPECT_EQ(info.Name, "Dee");
  EXPECT_EQ(info.Handle, "Dee");
  EXPECT_EQ(info.Line, 4);
  EXPECT_EQ(info.Baud, 9600);
  EXPECT_EQ(info.City, "Ville");
  EXPECT_TRUE(info.DoNotDisturb);
  EXPECT_FALSE(info.Ready);
  EXPECT_EQ(info.StatusText, "");
  EXPECT_TRUE(Only(BbsType::kQuickBbs275, Record(66)).Ready) << "an empty record is ready";
}

TEST_F(NodeStatusTest, NoRecordGivesTheDefaults) {
  session.Bbs = BbsType::kRemoteAccess200;
  EXPECT_EQ(ReadNodeInfo(1).Line, -1) << "no file";
  // The file is 314 bytes long: one whole record of 214 and 100 bytes of a second. The partial
  // record is neither counted nor read, so node 2 gets the same defaults as a node past the end.
  WriteUseron({Node(214, "A", 1), Record(100)});
  EXPECT_EQ(ReadNodeInfo(1).Line, 1);
  EXPECT_EQ(ReadNodeInfo(2).Line, -1) << "a record cut short";
  EXPECT_EQ(ReadNodeInfo(3).Line, -1);
  EXPECT_EQ(CountNodes(), 1);
  const NodeInfo none = ReadNodeInfo(2);
  EXPECT_TRUE(none.Ready);
  EXPECT_EQ(none.Name, "");
}

TEST_F(NodeStatusTest, FindingTheCallersNode) {
  session.Bbs = BbsType::kRemoteAccess200;
  session.MultiNode = true;
  session.CallerName = "John Smith";
  // The unused second record still counts, giving four nodes, and the search must go past it. The
  // name matches without regard to case.
  WriteUseron({Node(214, "Ann", 1), Node(214, "", 0), Node(214, "JOHN SMITH", 3), Node(214, "Zed", 4)});
  EXPECT_EQ(CountNodes(), 4);
  EXPECT_EQ(FindCallerNode(), 3);
  session.CallerName = "Nobody Here";
  EXPECT_EQ(FindCallerNode(), -1);
  // With MultiNode off the answer is 1 even for a name that is in no record.
  session.MultiNode = false;
  EXPECT_EQ(FindCallerNode(), 1);
}

TEST_F(NodeStatusTest, WithoutABulletinBoardNoFileIsTouched) {
  WriteUseron({Node(214, "Ann", 1)});
  session.MultiNode = true;
  static int opens = 0;
  platform::Syscalls counting = platform::RealSyscalls();
  // The counter is static so that the lambda can reach it without a capture. The file is written
  // before the counting calls are installed, so only opens made by the node functions are counted.
  counting.open = [](const char* path, int flags, mode_t mode) {
    ++opens;
    return platform::RealSyscalls().open(path, flags, mode);
  };
  const platform::ScopedSyscalls watch(counting);
  EXPECT_EQ(FindCallerNode(), 1);
  EXPECT_EQ(CountNodes(), 0);
  EXPECT_EQ(ReadNodeInfo(1).Line, -1);
  EXPECT_EQ(opens, 0);
}

TEST_F(NodeStatusTest, OnlineMessageFiles) {
  session.Bbs = BbsType::kRemoteAccess200;
  session.MultiNode = true;
  std::filesystem::create_directory(dir.File("sem"));
  session.SemaphoreDir = dir.File("sem/");
  // The file is empty and its name is in upper case, while the built name is in lower case:
  // existence alone marks a waiting message, and case does not matter.
  dir.Write("sem/NODE2.RA", "");
  WriteUseron({Node(214, "Ann", 1), Node(214, "Bea", 2)});
  EXPECT_FALSE(ReadNodeInfo(1).MessageWaiting);
  EXPECT_TRUE(ReadNodeInfo(2).MessageWaiting);
  EXPECT_EQ(OnlineMessageFileName(2), dir.File("sem/") + "node2.ra");
  EXPECT_EQ(OnlineMessageFileName(-1), dir.File("sem/") + "node-1.ra");

  session.OnlineMessageName = OnlineMessageFileName(2);
  CheckOnlineMessage();
  EXPECT_TRUE(session.OnlineMessageWaiting);
  // The file is still there, so this shows that the check clears an earlier flag when MultiNode is
  // off.
  session.MultiNode = false;
  CheckOnlineMessage();
  EXPECT_FALSE(session.OnlineMessageWaiting);

  session.Bbs = BbsType::kQuickBbs276;
  EXPECT_TRUE(OnlineMessageFileName(3).ends_with("node03.dat"));
  session.Bbs = BbsType::kNone;
  EXPECT_EQ(OnlineMessageFileName(3), "");
}

// GetDorinfo names this node's online-message file after the node the caller is on.
TEST_F(NodeStatusTest, GetDorinfoBuildsTheOnlineMessageName) {
  dir.Write("dorinfo1.def", "BBS\r\nSam\r\nOp\r\nCOM1\r\n2400\r\n\r\nJohn\r\nSmith\r\nTown\r\n1\r\n10\r\n30\r\n");
  testsupport::WriteBytes(dir.File("exitinfo.bbs"), platform::Bytes(2363, 0));
  WriteUseron({Node(214, "Ann", 1), Node(214, "John Smith", 2)});
  session.Bbs = BbsType::kRemoteAccess200;
  session.SemaphoreDir = "SEM\\";
  GetDorinfo("1", "");
  EXPECT_EQ(session.OnlineMessageName, "") << "MultiNode off";
  session.MultiNode = true;
  GetDorinfo("1", "");
  EXPECT_EQ(session.OnlineMessageName, "SEM\\node2.ra");
  session.Bbs = BbsType::kQuickBbs276;
  // The file must be rewritten because this board type uses 113-byte records. The caller is now in
  // record 1, and the node number in the name is padded to two digits.
  WriteUseron({Node(113, "John Smith", 1)});
  GetDorinfo("1", "");
  EXPECT_TRUE(session.OnlineMessageName.ends_with("node01.dat")) << session.OnlineMessageName;
}

TEST_F(NodeStatusTest, RaxitSemaphoreEndsTheDoor) {
  std::filesystem::create_directory(dir.File("sem"));
  session.SemaphoreDir = dir.File("sem/");
  session.Bbs = BbsType::kRemoteAccess200;
  dir.Write("sem/RAXIT1.BBS", "");
  CheckRaxit();  // RaxitCheck off: nothing happens
  session.RaxitCheck = true;
  // Node 12 must not take RAXIT1.BBS for its own just because its number starts with 1.
  session.NodeText = "12";
  CheckRaxit();  // not this node's semaphore
  // The leading zero is dropped when the file name is built, so "01" matches RAXIT1.BBS. The door
  // then ends through a ProgramEnd exception with code 8, which the test catches to go on.
  session.NodeText = "01";
  try {
    CheckRaxit();
    ADD_FAILURE() << "the door goes on";
  } catch (const platform::ProgramEnd& end) {
    EXPECT_EQ(end.code, 8);
  }
  session.Bbs = BbsType::kQuickBbs276;
  CheckRaxit();  // only RemoteAccess has the semaphore
}

}  // namespace
}  // namespace doorkit
