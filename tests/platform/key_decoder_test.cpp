#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace platform {
namespace {

std::vector<int> Keys(KeyDecoder& decoder) {
  std::vector<int> keys;
  while (decoder.KeyReady()) keys.push_back(decoder.TakeKey());
  return keys;
}

TEST(KeyDecoderTest, TerminalSequencesBecomePcKeyCodes) {
  struct Case {
    const char* bytes;
    std::vector<int> keys;
  };
  const Case cases[] = {
      {"a", {'a'}},
      {"\r", {13}},
      {"\x7f", {8}},  // the terminal's Backspace
      {"\x1bOP", {0, 0x3B}},
      {"\x1b[11~", {0, 0x3B}},
      {"\x1b[[E", {0, 0x3F}},  // Linux console F5
      {"\x1b[21~", {0, 0x44}},
      {"\x1b[A", {0, 0x48}},
      {"\x1bOB", {0, 0x50}},
      {"\x1b[3~", {0, 0x53}},
      {"\x1b[5~", {0, 0x49}},
      {"\x1b[H", {0, 0x47}},
      {"\x1b" "h", {0, scan::kAltH}},
      {"\x1b" "D", {0, scan::kAltD}},
      {"\x1b" "j", {0, scan::kAltJ}},
      {"x\x1b[By", {'x', 0, 0x50, 'y'}},
      {"\x1b[1;5A" "z", {'z'}},  // a key the table does not know is dropped whole
      {"\x1b\x1b[A", {27, 0, 0x48}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    decoder.Feed(c.bytes, 0);
    EXPECT_EQ(Keys(decoder), c.keys) << c.bytes + 1;
  }
}

TEST(KeyDecoderTest, LoneEscIsReleasedAfterTheDelay) {
  KeyDecoder decoder;
  decoder.Feed("\x1b", 1000);
  EXPECT_FALSE(decoder.KeyReady());
  EXPECT_EQ(decoder.DelayMs(1000), KeyDecoder::kEscapeDelayMs);
  decoder.Expire(1000 + KeyDecoder::kEscapeDelayMs - 1);
  EXPECT_FALSE(decoder.KeyReady());
  decoder.Expire(1000 + KeyDecoder::kEscapeDelayMs);
  EXPECT_EQ(Keys(decoder), std::vector<int>{27});
  EXPECT_EQ(decoder.DelayMs(2000), -1);
}

TEST(KeyDecoderTest, SequenceSplitAcrossReadsWithinTheDelayIsOneKey) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[", 0);
  decoder.Expire(10);
  decoder.Feed("1", 20);
  decoder.Feed("5~", 40);
  EXPECT_EQ(Keys(decoder), (std::vector<int>{0, 0x3F}));
}

TEST(KeyDecoderTest, IncompleteSequenceTimesOutAsTypedKeys) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[", 0);
  decoder.Expire(KeyDecoder::kEscapeDelayMs);
  EXPECT_EQ(Keys(decoder), (std::vector<int>{27, '['}));
  decoder.Feed("\x1bO", 0);  // also Alt-O when nothing follows
  decoder.Expire(KeyDecoder::kEscapeDelayMs);
  EXPECT_EQ(Keys(decoder), (std::vector<int>{0, 0x18}));
}

TEST(KeyDecoderTest, TerminfoSequencesAreAdded) {
  KeyDecoder decoder;
  decoder.AddSequences({{"\x1b[225z", scan::kF10}});
  decoder.Feed("\x1b[225z", 0);
  EXPECT_EQ(Keys(decoder), (std::vector<int>{0, scan::kF10}));
}

TEST(KeyDecoderTest, CharactersOfAUtf8TerminalBecomeTheirCp437Bytes) {
  KeyDecoder decoder;
  decoder.Feed("\xC3\xA4\xE2\x95", 0);  // "ä" and the start of "╔"
  EXPECT_EQ(Keys(decoder), (std::vector<int>{0x84}));
  decoder.Feed("\x94\xE2\x82\xAC", 10);  // the rest of "╔", then "€", which CP437 lacks
  EXPECT_EQ(Keys(decoder), (std::vector<int>{0xC9}));
  decoder.Feed("\xE4!", 20);  // a Latin-1 byte is not UTF-8: passed on as it came
  EXPECT_EQ(Keys(decoder), (std::vector<int>{0xE4, '!'}));
}

TEST(KeyDecoderTest, NulIsNeverPassedOnAsTheStartOfAnExtendedKey) {
  KeyDecoder decoder;
  decoder.Feed(std::string("a\0b", 3), 0);
  EXPECT_EQ(Keys(decoder), (std::vector<int>{'a', 'b'}));
}

}  // namespace
}  // namespace platform
