#include "doorkit/strings.h"

#include <gtest/gtest.h>

namespace doorkit {
namespace {

TEST(Strings, PaddingAndCentring) {
  EXPECT_EQ(CenterStr("ABC", 8, true), "  ABC   ");
  EXPECT_EQ(CenterStr("ABC", 8, false), "  ABC");
  EXPECT_EQ(CenterStr("ABCDEFGHIJ", 8, true), "ABCDEFGHIJ");
  EXPECT_EQ(PadLeft("ABCDEF", 4), "ABCD");
  EXPECT_EQ(PadLeft("ABCDEF", 8), "  ABCDEF");
  EXPECT_EQ(PadRight("AB", 4), "AB  ");
  EXPECT_EQ(PadRight("ABCDEF", 4), "ABCD");
  EXPECT_EQ(Replicate('x', 0), "");
  EXPECT_EQ(Replicate('x', 3), "xxx");
}

TEST(Strings, WordsTrimAndCase) {
  EXPECT_EQ(FirstWords("2400 BAUD", 1), "2400");
  EXPECT_EQ(FirstWords("a  b   c", 2), "a b");
  EXPECT_EQ(TrimLeft("    "), "");
  EXPECT_EQ(TrimRight("  ab  "), "  ab");
  EXPECT_EQ(ProperName("JOHN SMITH-JONES"), "John Smith-Jones");
  EXPECT_EQ(ProperName("o'neil"), "O'neil");
  EXPECT_EQ(UpperStr("abc-Z"), "ABC-Z");
  EXPECT_EQ(AddBackslash(""), "");
  EXPECT_EQ(AddBackslash("C:\\RA"), "C:\\RA\\");
  EXPECT_EQ(AddBackslash("C:\\RA\\"), "C:\\RA\\");
}

TEST(Strings, NumbersAndFlags) {
  EXPECT_EQ(HexWord(255), "00FF");
  EXPECT_EQ(HexWord(0), "0000");
  EXPECT_EQ(LongToStr(-12), "-12");
  EXPECT_EQ(WordToStr(64000), "64000");
  EXPECT_EQ(FlagByteToStr(0x81), "X------X");
  EXPECT_EQ(FlagByteToStr(5), "X-X-----");
  EXPECT_EQ(ValWord("64000"), 64000);
  EXPECT_EQ(ValWord("12a"), 0);
  EXPECT_EQ(ValErrorPos("12a"), 3);
  EXPECT_EQ(ValErrorPos("60"), 0);
  EXPECT_EQ(ValWord(""), 0);
  EXPECT_EQ(ValWord("-10"), 65526);
}

}  // namespace
}  // namespace doorkit
