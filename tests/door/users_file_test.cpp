#include "door/users_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "door/board_fixture.h"
#include "support/temp_dir.h"

namespace door {
namespace {

class UsersFileTest : public ::testing::Test {
 protected:
  std::optional<std::string> Find(const std::string& bytes, UsersLayout layout, std::string_view caller,
                                  std::vector<std::string> numbers) {
    std::ofstream(dir.File("USERS.BBS"), std::ios::binary | std::ios::trunc) << bytes;
    const platform::DosFile file = platform::DosFile::Open(dir.File("USERS.BBS"), platform::OpenMode::kRead);
    return FindOtherUserWithNumber(file, layout, caller, numbers);
  }
  testsupport::TempDir dir;
};

// Records written byte by byte at the offsets the bulletin boards use.
std::string GoldenRecord(std::size_t size, std::size_t dataAt, std::size_t voiceAt) {
  std::string record(size, '\0');
  record.replace(0, 9, "\x07" "Ann Lee!");  // a length of 7: the "!" is behind it
  record.replace(dataAt, 9, "\x08" "555-0101");
  record.replace(voiceAt, 9, "\x08" "555-0202");
  return record;
}

TEST_F(UsersFileTest, FieldsAreReadAtTheOffsetsOfEachLayout) {
  struct Case {
    UsersLayout layout;
    std::size_t size;
    std::size_t dataAt;
    std::size_t voiceAt;
  };
  for (const Case c : {Case{UsersLayout::kRemoteAccess200, 1016, 387, 403},
                       Case{UsersLayout::kRemoteAccess111, 158, 78, 91}}) {
    const std::string bytes = GoldenRecord(c.size, c.dataAt, c.voiceAt);
    EXPECT_EQ(Find(bytes, c.layout, "Someone Else", {"555-0101"}), "Ann Lee") << c.size;
    EXPECT_EQ(Find(bytes, c.layout, "Someone Else", {"555-0202"}), "Ann Lee") << c.size;
    EXPECT_EQ(Find(bytes, c.layout, "Someone Else", {"555-0303"}), std::nullopt) << c.size;
    EXPECT_EQ(UsersFileBytes(c.layout, {{"Ann Lee", "555-0101", "555-0202"}}).size(), c.size);
  }
}

TEST_F(UsersFileTest, TheFirstOtherUserWithTheNumberIsFound) {
  const std::vector<BoardUser> users = {
      {"Ann Lee", "555-0101", ""},
      {"JOHN MCDONALD", "555-1234", "555-1234"},  // the caller's own record, whatever its case
      {"Bob Roe", "", "1-555-1234"},
      {"Cy Poe", "555-1234", ""},
  };
  struct Case {
    std::vector<std::string> numbers;
    std::optional<std::string> other;
  };
  const Case cases[] = {
      {{"555-1234"}, "Cy Poe"},
      {{"1-555-1234", "555-1234"}, "Bob Roe"},
      {{"555-0101"}, "Ann Lee"},
      {{"555-01"}, std::nullopt},     // exact: a part of a number is not the number
      {{"555-0101 "}, std::nullopt},  // nor is the number with a blank behind it
      {{"555-0104"}, std::nullopt},   // the same length and last character as one held
      {{"555-1034"}, std::nullopt},
      {{""}, "Ann Lee"},              // an empty number is an empty phone
      {{"1-313-555-1234-99", "555-1234"}, "Cy Poe"},  // longer than any phone field
  };
  for (const UsersLayout layout : {UsersLayout::kRemoteAccess200, UsersLayout::kRemoteAccess111})
    for (const Case& c : cases)
      EXPECT_EQ(Find(UsersFileBytes(layout, users), layout, "John McDonald", c.numbers), c.other) << c.numbers.front();
}

TEST_F(UsersFileTest, BadFilesGiveAClearResult) {
  const std::string one = UsersFileBytes(UsersLayout::kRemoteAccess111, {{"Ann Lee", "555-0101", ""}});
  std::string overlong = one;
  overlong[78] = '\xFF';  // a length byte beyond its field of 12 reads the 12 characters
  overlong.replace(79, 12, "555-0101-999");
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<std::string> other;
  };
  const Case cases[] = {
      {"empty file", "", std::nullopt},
      {"only a cut record", one.substr(0, 157), std::nullopt},
      {"a whole record and a cut one", one + one.substr(0, 100), "Ann Lee"},
      {"overlong length byte", overlong, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Find(c.bytes, UsersLayout::kRemoteAccess111, "Caller", {"555-0101"}), c.other) << c.what;
  EXPECT_EQ(Find(overlong, UsersLayout::kRemoteAccess111, "Caller", {"555-0101-999"}), "Ann Lee");
}

TEST_F(UsersFileTest, RecordsAcrossManyReadBlocksAreAllSeen) {
  // About three megabytes: the reader's blocks end in the middle of this file several times.
  std::vector<BoardUser> users(3000, BoardUser{"Ann Lee", "555-0101", "555-0202"});
  users[1031] = {"At A Block End", "555-7777", ""};
  users.back() = {"Last One", "", "555-9999"};
  const std::string bytes = UsersFileBytes(UsersLayout::kRemoteAccess200, users);
  EXPECT_EQ(Find(bytes, UsersLayout::kRemoteAccess200, "Caller", {"555-7777"}), "At A Block End");
  EXPECT_EQ(Find(bytes, UsersLayout::kRemoteAccess200, "Caller", {"555-9999"}), "Last One");
  EXPECT_EQ(Find(bytes + "cut", UsersLayout::kRemoteAccess200, "Caller", {"555-9999"}), "Last One");
}

}  // namespace
}  // namespace door
