/*
 * Checks the escaping of control bytes and its reverse, and the reading of time spans, including
 * malformed input, for which both readers return nullopt.
 */
#include <gtest/gtest.h>

#include "modemsim/duration.h"
#include "modemsim/text_escapes.h"

namespace modemsim {
namespace {

TEST(TextEscapes, ShowControlBytesAndReadThemBack) {
  const std::string bytes = std::string("AT\r\n\"q\"\\ \x1b[0m\x01\xb0", 15);
  EXPECT_EQ(Escaped(bytes), "AT\\r\\n\\\"q\\\"\\\\ \\e[0m\\x01\\xB0");
  EXPECT_EQ(Unescaped(Escaped(bytes)), bytes);
  EXPECT_EQ(Unescaped("ATA\\r"), "ATA\r");
  EXPECT_EQ(Unescaped("\\x4f\\x4B"), "OK");
  for (const char* bad : {"\\", "\\q", "\\x4", "\\xZZ"}) EXPECT_EQ(Unescaped(bad), std::nullopt) << bad;
}

TEST(Duration, ReadsSecondsAndMilliseconds) {
  EXPECT_EQ(ParseDuration("2"), Millis(2000));
  EXPECT_EQ(ParseDuration("1.5s"), Millis(1500));
  EXPECT_EQ(ParseDuration("0.05"), Millis(50));
  EXPECT_EQ(ParseDuration("200ms"), Millis(200));
  EXPECT_EQ(ParseDuration("0"), Millis(0));
  EXPECT_EQ(ParseDuration("86400s"), Millis(86'400'000));
  // One day is the longest span, so 86400s passes above and 86401 fails; 1.2345 fails because it
  // is finer than a millisecond.
  for (const char* bad : {"", "s", "ms", "-1", "1.", ".5.", "1.2345", "2m", "1e3", "86401", "99999999999999999"}) {
    EXPECT_EQ(ParseDuration(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace modemsim
