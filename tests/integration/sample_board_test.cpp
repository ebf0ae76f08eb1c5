// The sample board of the demo, which the integration tests start from as well: what its binary
// files hold, read back through the door's own codecs.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "config/config_file.h"
#include "exitconv/exit_info_rec.h"
#include "exitconv/password_crc.h"
#include "support/hudson_reader.h"

namespace {

using exitconv::ExitInfoRec;

// Ends in a slash, so the tests append relative paths to it directly.
const std::string kBoard = SOURCE_ROOT "/demo/sample-bbs/";

// A file that cannot be opened comes back as an empty string, so the callers below assert the size
// before they look inside.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The byte at `at` is the length and the text follows it: a 12 at offset 387 gives bytes 388 to
// 399. The cast keeps a length above 127 from turning negative and so into a huge count.
std::string CountedAt(const std::string& bytes, std::size_t at) {
  return bytes.substr(at + 1, static_cast<unsigned char>(bytes[at]));
}

TEST(SampleBoard, TheConfigurationIsTheOneTheReadmeDescribes) {
  const config::CallbackConfig cfg = config::ReadConfigFile(kBoard + "door/TELVER.CFG");
  EXPECT_EQ(cfg.ModemInit, "ATE0V1X4");
  EXPECT_EQ(cfg.DialPrefix, "ATDT");
  EXPECT_EQ(cfg.RedialCount, 3);
  EXPECT_EQ(cfg.CarrierWaitSecs, 30);
  EXPECT_EQ(cfg.RedialDelaySecs, 5);
  EXPECT_EQ(cfg.PasswordTries, 3);
  EXPECT_TRUE(cfg.UpdateSecurity);
  EXPECT_EQ(cfg.ValidatedSecurity, 100);
  // The two X's open the first and second group of eight, which the demo shows after the upgrade
  // as A:X------- B:X-------.
  EXPECT_EQ(cfg.NewFlags, "X???????X???????????????????????");
  EXPECT_EQ(cfg.ValidatedSubDays, 30);
  EXPECT_EQ(cfg.AreaCode, "313");
  EXPECT_FALSE(cfg.MakeLongDistance);
  EXPECT_TRUE(cfg.AllowNumberChange);
  EXPECT_EQ(config::DuplicateCheckModeOf(cfg), config::DuplicateCheckMode::kUsersBbs);
  EXPECT_EQ(cfg.UsersBbsPath, "C:\\RA\\");
  EXPECT_EQ(cfg.MessageBoard, 1);
  EXPECT_EQ(cfg.BbsLocation, "Springfield, IL");
}

TEST(SampleBoard, TheCallerIsANewUserWithBothNumbersOnRecord) {
  const std::string bytes = ReadAll(kBoard + "node1/EXITINFO.BBS");
  ASSERT_EQ(bytes.size(), exitconv::kExitInfoSize);
  const ExitInfoRec rec =
      ExitInfoRec::FromBytes(platform::ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_EQ(rec.Get(ExitInfoRec::kUserName), "JANE CALLER");
  // The record holds only a CRC of the password, so the test computes the one for the upper-case
  // text and compares the two.
  EXPECT_EQ(rec.Get(ExitInfoRec::kPasswordCrc), exitconv::PasswordCrc("DEMO"));
  EXPECT_EQ(rec.Get(ExitInfoRec::kVoicePhone), "313-555-1234");
  EXPECT_EQ(rec.Get(ExitInfoRec::kDataPhone), "313-555-9876");
  EXPECT_EQ(rec.Get(ExitInfoRec::kSecurityLevel), 10);
  for (int set = 0; set < 4; ++set) EXPECT_EQ(rec.Get(ExitInfoRec::FlagSet(set)), 0) << set;
  EXPECT_EQ(rec.Get(ExitInfoRec::kSubDate), "01-01-93");
}

TEST(SampleBoard, TheUserFileHoldsTheCallerAndTwoOthers) {
  constexpr std::size_t kRecordSize = 1016;  // RemoteAccess 2.00: name at 0, data phone at 387, voice at 403
  const std::string bytes = ReadAll(kBoard + "ra/USERS.BBS");
  ASSERT_EQ(bytes.size(), 3 * kRecordSize);
  const std::string expected[3][3] = {{"Sysop John", "313-555-0001", "313-555-0001"},
                                      {"Jane Caller", "313-555-9876", "313-555-1234"},
                                      {"Sam Other", "313-555-4444", "313-555-4445"}};
  // Record i starts at i * 1016, so Jane Caller's data phone has its length byte at 1016 + 387 =
  // 1403.
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string record = bytes.substr(i * kRecordSize, kRecordSize);
    EXPECT_EQ(CountedAt(record, 0), expected[i][0]);
    EXPECT_EQ(CountedAt(record, 387), expected[i][1]);
    EXPECT_EQ(CountedAt(record, 403), expected[i][2]);
    // The phone fields lie 16 bytes apart, a length byte and 15 characters, so the voice field
    // ends before 403 + 16 = 419; from there on each byte must be zero.
    EXPECT_EQ(record.find_first_not_of('\0', 419), std::string::npos) << "only names and phones are filled in";
  }
}

TEST(SampleBoard, TheMessageBaseIsEmptyAndWhole) {
  const testsupport::HudsonBase base = testsupport::ReadHudsonBase(kBoard + "ra/");
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(base.problems.empty()) << base.problems.front();
  EXPECT_TRUE(base.messages.empty());
}

}  // namespace
