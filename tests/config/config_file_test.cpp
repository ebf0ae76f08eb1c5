/*
 * Checks reading and saving the configuration file in a real temporary directory: record size,
 * error codes, replacement on save and finding the file by name. Expected contents come from
 * EncodeCallbackConfig, so these tests cover the file handling and not the layout of the record.
 * RunTimeErrorOf turns a thrown error into its code for comparison.
 */
#include "config/config_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/run_error.h"
#include "support/temp_dir.h"

namespace config {
namespace {

std::string Bytes(const ConfigBytes& b) { return std::string(b.begin(), b.end()); }

class ConfigFileTest : public ::testing::Test {
 protected:
  testsupport::TempDir dir_;
  // Built from dir_, so it must stay declared after it.
  std::string path_ = dir_.File("TELVER.CFG");
};

// Gives 0 when the action throws nothing, so an error that fails to appear shows up as a wrong
// code. Exceptions of other types pass through to the test framework.
int RunTimeErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const platform::RunTimeError& e) {
    return e.Code();
  }
  return 0;
}

TEST_F(ConfigFileTest, LongerFileReadsItsFirstRecordAndIsWrittenBackAsOneRecord) {
  CallbackConfig c;
  c.AreaCode = "217";
  dir_.Write("TELVER.CFG", Bytes(EncodeCallbackConfig(c)) + std::string(123, 'x'));
  EXPECT_EQ(ReadConfigFile(path_), c);
  WriteConfigFile(path_, c);
  EXPECT_EQ(dir_.Read("TELVER.CFG"), Bytes(EncodeCallbackConfig(c)));
}

TEST_F(ConfigFileTest, ShortOrMissingFileIsARunTimeError) {
  EXPECT_EQ(RunTimeErrorOf([&] { ReadConfigFile(path_); }), platform::rte::kFileNotFound);
  // One byte less than a whole record of 500.
  dir_.Write("TELVER.CFG", std::string(499, '\0'));
  EXPECT_EQ(RunTimeErrorOf([&] { ReadConfigFile(path_); }), platform::rte::kReadPastEof);
}

TEST_F(ConfigFileTest, WriteReplacesTheFileInsteadOfRewritingItInPlace) {
  dir_.Write("TELVER.CFG", std::string(500, '\0'));
  // A second name for the old file keeps the old bytes only if the save never wrote into it.
  ASSERT_EQ(::link(path_.c_str(), dir_.File("old").c_str()), 0);
  CallbackConfig c;
  c.MessageBoard = 9;
  WriteConfigFile(path_, c);
  EXPECT_EQ(dir_.Read("TELVER.CFG"), Bytes(EncodeCallbackConfig(c)));
  EXPECT_EQ(dir_.Read("old"), std::string(500, '\0'));
  // Two names may remain, TELVER.CFG and old; a leftover from the save would make the count 3.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 2) << "a temporary file was left behind";
}

// TELSETUP's save of a TELVER.CFG the sysop made read-only fails as on DOS, with run-time error 5,
// and the file is not replaced behind the sysop's back.
TEST_F(ConfigFileTest, AReadOnlyFileIsNotReplaced) {
  dir_.Write("TELVER.CFG", std::string(500, '\0'));
  ::chmod(path_.c_str(), 0444);
  CallbackConfig c;
  c.MessageBoard = 9;
  EXPECT_EQ(RunTimeErrorOf([&] { WriteConfigFile(path_, c); }), platform::rte::kAccessDenied);
  EXPECT_EQ(dir_.Read("TELVER.CFG"), std::string(500, '\0'));
}

TEST_F(ConfigFileTest, DoorReadsTheFileInItsProgramDirectoryWhateverItsCase) {
  CallbackConfig c;
  c.ModemInit = "ATZ|";
  dir_.Write("telver.cfg", Bytes(EncodeCallbackConfig(c)));
  EXPECT_EQ(LoadDoorConfig(dir_.Path()), c);
}

TEST_F(ConfigFileTest, DoorReportsAMissingFileAndFailsOnAShortOne) {
  // Unlike in ReadConfigFile, a missing file is an empty result here and not an error, while a
  // short one still throws.
  EXPECT_EQ(LoadDoorConfig(dir_.Path()), std::nullopt);
  dir_.Write("TELVER.CFG", std::string(10, '\0'));
  EXPECT_EQ(RunTimeErrorOf([&] { LoadDoorConfig(dir_.Path()); }), platform::rte::kReadPastEof);
}

}  // namespace
}  // namespace config
