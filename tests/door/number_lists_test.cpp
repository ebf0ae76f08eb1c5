#include "door/number_lists.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/kit_fixture.h"

namespace door {
namespace {

class NumberListsTest : public testsupport::KitTest {
 protected:
  std::optional<std::string> Listed(const std::string& bytes, std::vector<std::string> numbers) {
    dir.Write("TELVER.BAD", bytes);
    const auto list = OpenNumberList(kBadListName);
    EXPECT_TRUE(list.has_value());
    return FirstListedOf(*list, numbers);
  }
};

TEST_F(NumberListsTest, ALocalExchangeLineMayCarryATwoCharacterDialPrefix) {
  struct Case {
    const char* line;
    const char* prefix;
    const char* exchange;
  };
  const Case cases[] = {
      {"313-555", "", "313-555"},
      {"1-313-555", "1-", "313-555"},
      {"9-", "9-", ""},
      {"-", "", "-"},
      {"", "", ""},
      {"313-555  ", "", "313-555  "},
  };
  for (const Case& c : cases) {
    const LocalExchange entry = ParseLocalExchange(c.line);
    EXPECT_EQ(entry.dialPrefix, c.prefix) << c.line;
    EXPECT_EQ(entry.exchange, c.exchange) << c.line;
  }
}

TEST_F(NumberListsTest, TheFirstTwentyCharactersOfALineCountExactly) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* number;
    std::optional<std::string> listed;
  };
  const std::string longLine = "313-555-1234 03-16-93 14:05:09 John Mcdonald" + std::string(300, 'x');
  const Case cases[] = {
      {"CR LF", "313-555-0000\r\n313-555-1234\r\n", "313-555-1234", "313-555-1234"},
      {"LF only", "313-555-0000\n313-555-1234\n", "313-555-1234", "313-555-1234"},
      {"CR only", "313-555-0000\r313-555-1234\r", "313-555-1234", "313-555-1234"},
      {"no end on the last line", "313-555-1234", "313-555-1234", "313-555-1234"},
      {"empty lines", "\r\n\r\n\n\r313-555-1234\r\n", "313-555-1234", "313-555-1234"},
      {"trailing blank", "313-555-1234 \r\n", "313-555-1234", std::nullopt},
      {"other case", "abc\r\n", "ABC", std::nullopt},
      {"a long line cut to 20", longLine + "\r\n", "313-555-1234 03-16-9", "313-555-1234 03-16-9"},
      {"the record form never matches the number", longLine + "\r\n", "313-555-1234", std::nullopt},
      {"after a long line", longLine + "\r\n313-555-1234\r\n", "313-555-1234", "313-555-1234"},
      {"a ^Z ends the text", "313-555-0000\r\n\x1A" "313-555-1234\r\n", "313-555-1234", std::nullopt},
      {"empty file", "", "313-555-1234", std::nullopt},
      {"punctuation", "(313) 555/1234!#\r\n", "(313) 555/1234!#", "(313) 555/1234!#"},
  };
  for (const Case& c : cases) EXPECT_EQ(Listed(c.bytes, {c.number}), c.listed) << c.what;
}

TEST_F(NumberListsTest, AMissingListIsNoList) { EXPECT_FALSE(OpenNumberList(kOkListName).has_value()); }

TEST_F(NumberListsTest, OkListLinesAreAppendedCutTo80) {
  AddToOkList("313-555-1234");
  AddToOkList(std::string(100, '7'));
  EXPECT_EQ(dir.Read("TELVER.OK"), "313-555-1234\r\n" + std::string(80, '7') + "\r\n");
}

}  // namespace
}  // namespace door
