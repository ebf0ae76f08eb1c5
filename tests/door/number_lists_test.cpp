/*
 * Writes list files byte for byte and checks which number a lookup finds in them. Most cases go
 * through Listed, which puts the bytes in TELVER.BAD, opens that list and asks for the first of
 * the given numbers that stands on a line. The parsing of local exchanges needs no file, and the
 * OK list is checked from the other side, by reading back the bytes that two appends leave.
 */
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
  // A dash counts as the end of a dial prefix just when it is the second character: "1-313-555"
  // splits into "1-" and "313-555", while "313-555" has its first dash in fourth place and stays
  // whole. Blanks at the end are kept as part of the exchange.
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
  // A match needs the whole line, cut to 20 characters, to equal the number. The long line is cut
  // to "313-555-1234 03-16-9" (12 + 1 + 7), so the bare number misses it, and its tail must not be
  // taken for a further line. The ^Z literal is split in two because the hex escape would
  // otherwise swallow the digits after it.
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
      {"an empty number is an empty line", "\r\nx\r\n", "", ""},
      {"on the first line", "313-555-1234\r\nx\r\n", "313-555-1234", "313-555-1234"},
  };
  for (const Case& c : cases) EXPECT_EQ(Listed(c.bytes, {c.number}), c.listed) << c.what;
}

// Filler lines of other numbers up to the given size of the text; the last ends exactly there.
void FillTo(std::string& text, std::size_t size) {
  while (text.size() + 16 < size) text += "313-555-" + std::to_string(1000 + text.size() % 9000) + "\r\n";
  // The size must be greater than that of the text, or the subtraction wraps. Each line above
  // takes 14 bytes and is added only while more than 16 are left, so at least 3 remain after it
  // for this closing line.
  text += std::string(size - text.size() - 1, '9') + "\n";
}

TEST_F(NumberListsTest, ALongListFindsTheNumberWhereverItLies) {
  constexpr std::size_t kBlock = 64 * 1024;  // the reader's block
  const std::string number = "212-555-0000";
  const std::string record = number + "     03-16-93 14:05:09 Jane Caller\r\n";
  struct Case {
    const char* what;
    std::size_t at;       // where the number's line starts
    std::string before;   // lines just in front of it
    std::string line;     // its line, with its end
    std::optional<std::string> listed;
  };
  // The offsets aim at the block edges: at kBlock - 5 the first block ends after "212-5", and with
  // "\r\n" in front of kBlock + 1 the CR is the last byte of one block and the LF the first of the
  // next.
  const Case cases[] = {
      {"first in the second block", kBlock, "", number + "\r\n", number},
      {"across two blocks", kBlock - 5, "", number + "\r\n", number},
      {"after a CR that ends a block", kBlock + 1, "\r\n", number + "\n", number},
      {"after lines that only hold it", 3 * kBlock, "x" + number + "\r\n" + record, number + "\r\n", number},
      {"only inside other lines", 2 * kBlock, record + "1-" + number + "\r\n", "", std::nullopt},
      {"past a ^Z", 2 * kBlock, "\x1a", number + "\r\n", std::nullopt},
  };
  for (const Case& c : cases) {
    std::string text;
    FillTo(text, c.at - c.before.size());
    text += c.before + c.line;
    FillTo(text, text.size() + 2 * kBlock);
    // The first number asked for is on no line, so a hit has to come from the second.
    EXPECT_EQ(Listed(text, {"313-000-0000", number}), c.listed) << c.what;
  }
}

// An empty file still opens as a list, as the cases above show; an absent one gives no value.
TEST_F(NumberListsTest, AMissingListIsNoList) { EXPECT_FALSE(OpenNumberList(kOkListName).has_value()); }

TEST_F(NumberListsTest, OkListLinesAreAppendedCutTo80) {
  AddToOkList("313-555-1234");
  AddToOkList(std::string(100, '7'));
  EXPECT_EQ(dir.Read("TELVER.OK"), "313-555-1234\r\n" + std::string(80, '7') + "\r\n");
}

}  // namespace
}  // namespace door
