/*
 * Checks which directories ProgramDirUsable accepts for the door's files, by its answer and by
 * what it prints on standard error: nothing on success, the reason and the directory on refusal.
 * Check captures both at once.
 */
#include "door/program_dir_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace door {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

struct Verdict {
  bool usable;
  std::string said;
};

Verdict Check(const std::string& dir, const std::string& installDir) {
  ::testing::internal::CaptureStderr();
  const bool usable = ProgramDirUsable(dir, installDir);
  return {usable, ::testing::internal::GetCapturedStderr()};
}

TEST(ProgramDirCheck, AWritableDoorDirectoryIsUsedSilently) {
  testsupport::TempDir door;
  testsupport::TempDir bin;
  // The empty string stands for no known install directory, which must not cause a refusal.
  for (const std::string& installDir : {bin.Path(), std::string()}) {
    const Verdict verdict = Check(door.Path(), installDir);
    EXPECT_TRUE(verdict.usable);
    EXPECT_THAT(verdict.said, IsEmpty());
  }
}

// Root may write in /usr/bin, yet the installed door must not leave its logs there.
TEST(ProgramDirCheck, TheInstallDirectoryIsRefusedWhoeverMayWriteThere) {
  testsupport::TempDir bin;
  std::filesystem::create_directory(bin.File("sub"));
  // One directory in three spellings: as given, without its last character, and by way of "sub"
  // and back. Comparing the text alone would let the last two through; "sub" is created first so
  // that the detour resolves.
  for (const std::string& dir : {bin.Path(), bin.Path().substr(0, bin.Path().size() - 1), bin.File("sub/../")}) {
    const Verdict verdict = Check(dir, bin.Path());
    EXPECT_FALSE(verdict.usable) << dir;
    EXPECT_THAT(verdict.said, HasSubstr("TELVER does not keep its files in " + dir + ", the directory it is installed in."));
    EXPECT_THAT(verdict.said, HasSubstr("ZQ_DOORDIR"));
  }
}

TEST(ProgramDirCheck, AMissingDirectoryIsRefusedWithTheReason) {
  testsupport::TempDir bin;
  // This directory is not the install directory, so the refusal comes from the failed write and
  // carries the system's error text.
  const Verdict verdict = Check(bin.File("missing/"), bin.Path());
  EXPECT_FALSE(verdict.usable);
  EXPECT_THAT(verdict.said, HasSubstr("cannot write in its program directory " + bin.File("missing/") +
                                      " (No such file or directory)"));
}

}  // namespace
}  // namespace door
