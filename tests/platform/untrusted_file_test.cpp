#include "platform/untrusted_file.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace platform {
namespace {

class UntrustedFileTest : public ::testing::Test {
 protected:
  UntrustedFileTest() {
    dir.Write("plain", "  1234\n");
    std::filesystem::create_symlink(dir.File("plain"), dir.File("link-to-plain"));
    std::filesystem::create_directory(dir.File("folder"));
    ::mkfifo(dir.File("fifo").c_str(), 0600);
    std::filesystem::create_symlink("/dev/zero", dir.File("link-to-zero"));
    std::filesystem::create_symlink(dir.File("loop-b"), dir.File("loop-a"));
    std::filesystem::create_symlink(dir.File("loop-a"), dir.File("loop-b"));
    // A sparse file far larger than anything that should be read of it.
    std::ofstream(dir.File("sparse")).close();
    std::filesystem::resize_file(dir.File("sparse"), std::uintmax_t{64} << 30);
  }
  testsupport::TempDir dir;
};

TEST_F(UntrustedFileTest, OnlyARegularFileIsOpenedAndNothingElseBlocksOrRunsOn) {
  struct Case {
    const char* name;
    EntryKind kind;
    std::string bytes;
  };
  const Case cases[] = {
      {"plain", EntryKind::kRegular, "  1234\n"},
      {"link-to-plain", EntryKind::kRegular, "  1234\n"},
      {"missing", EntryKind::kMissing, ""},
      {"plain/below-a-file", EntryKind::kMissing, ""},
      {"folder", EntryKind::kDirectory, ""},
      {"fifo", EntryKind::kFifo, ""},
      {"link-to-zero", EntryKind::kDevice, ""},
      {"loop-a", EntryKind::kUnreachable, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LookBeforeOpen(dir.File(c.name)), c.kind);
    const SmallFileRead read = ReadSmallRegularFile(dir.File(c.name), 64);
    EXPECT_EQ(read.kind, c.kind);
    EXPECT_EQ(read.bytes, c.bytes);
    EXPECT_FALSE(read.cut);
  }
}

TEST_F(UntrustedFileTest, AHugeFileIsReadOnlyAsFarAsAsked) {
  const SmallFileRead read = ReadSmallRegularFile(dir.File("sparse"), 256);
  EXPECT_EQ(read.kind, EntryKind::kRegular);
  EXPECT_EQ(read.bytes, std::string(256, '\0'));
  EXPECT_TRUE(read.cut);
}

TEST_F(UntrustedFileTest, AFileOfExactlyTheSizeAskedForIsWhole) {
  dir.Write("exact", "0123456789");
  const SmallFileRead read = ReadSmallRegularFile(dir.File("exact"), 10);
  EXPECT_EQ(read.bytes, "0123456789");
  EXPECT_FALSE(read.cut);
}

TEST_F(UntrustedFileTest, AnotherUsersPrivateFileIsARegularFileThatCannotBeRead) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  ::chmod(dir.File("plain").c_str(), 0);
  const RegularFileOpen open = OpenRegularFile(dir.File("plain"));
  EXPECT_EQ(open.kind, EntryKind::kRegular);
  EXPECT_EQ(open.fd, -1);
  EXPECT_EQ(open.error, EACCES);
}

}  // namespace
}  // namespace platform
