/*
 * Checks the conversion between the stored configuration and the texts a form edits. The helper
 * functions are tested on their own first; the last test sends a record through FormEntriesFrom
 * and TakeFormEntries to show that their rules are applied on the way back, also to entries that
 * were not edited.
 */
#include "config/form_entries.h"

#include <gtest/gtest.h>

namespace config {
namespace {

TEST(FormEntriesTest, OnlyYesOrYMeanTrue) {
  for (const char* yes : {"YES", "yes", "Yes", "Y", "y"}) EXPECT_TRUE(YesNoValue(yes)) << yes;
  // The whole text is compared: a blank before or after it, or a letter too many, makes it false.
  for (const char* no : {"NO ", "NO", "YE", "Y ", " Y", "", "YESS", "N"}) EXPECT_FALSE(YesNoValue(no)) << no;
}

TEST(FormEntriesTest, BooleansShowAsYesOrNo) {
  CallbackConfig c;
  c.HangupAfterLd = true;
  const FormEntries e = FormEntriesFrom(c);
  EXPECT_EQ(e.HangupAfterLd, "YES");
  EXPECT_EQ(e.HangupAfterLocal, "NO ");
}

TEST(FormEntriesTest, FlagEntriesJoinIntoA32CharacterMask) {
  struct Case {
    std::array<std::string, 4> entries;
    std::string mask;
  };
  // In the second case x becomes X, while a, b and the blank become -. Entries shorter than 8 are
  // filled with ?, so each set keeps its place in the mask.
  const Case cases[] = {
      {{"", "", "", ""}, std::string(32, '?')},
      {{"xX-?*ab ", "????????", "XXXXXXXX", "--------"}, "XX-?*---????????XXXXXXXX--------"},
      {{"X", "-", "", "*"}, "X" + std::string(7, '?') + "-" + std::string(15, '?') + "*" + std::string(7, '?')},
  };
  for (const Case& t : cases) EXPECT_EQ(JoinFlagEntries(t.entries), t.mask);
}

TEST(FormEntriesTest, MaskSplitsIntoFourEntriesPaddedWithLeaveUnchanged) {
  EXPECT_EQ(SplitFlagMask("XXXXXXXX--------********????????"),
            (std::array<std::string, 4>{"XXXXXXXX", "--------", "********", "????????"}));
  EXPECT_EQ(SplitFlagMask("X-"), (std::array<std::string, 4>{"X-??????", "????????", "????????", "????????"}));
}

TEST(FormEntriesTest, UsersBbsPathIsUpperCaseAndEndsInABackslash) {
  struct Case {
    std::string entry, stored;
  };
  // Only a backslash counts as the ending, so a slash still gets one added. With 59 characters the
  // backslash makes 60, the limit; with 60 there is no room and none is added.
  const Case cases[] = {
      {"c:\\ra", "C:\\RA\\"},
      {"/home/bbs/ra/", "/HOME/BBS/RA/\\"},
      {"D:\\BBS\\", "D:\\BBS\\"},
      {"", ""},
      {std::string(59, 'p'), std::string(59, 'P') + "\\"},
      {std::string(60, 'p'), std::string(60, 'P')},
  };
  for (const Case& t : cases) EXPECT_EQ(StoredUsersBbsPath(t.entry), t.stored) << t.entry;
}

TEST(FormEntriesTest, ModemStringsAreUpperCaseTrimmedAndCut) {
  EXPECT_EQ(StoredModemInit("  atz|at&c1|  "), "ATZ|AT&C1|");
  EXPECT_EQ(StoredModemInit("   "), "");
  // Trimming comes before cutting: cut first, the leading blank would take up a place and leave
  // only 34 letters.
  EXPECT_EQ(StoredModemInit(" " + std::string(37, 'a')), std::string(35, 'A'));
  EXPECT_EQ(StoredDialPrefix("atdt9,"), "ATDT9,");
  EXPECT_EQ(StoredDialPrefix(std::string(19, 'd')), std::string(18, 'D'));
}

TEST(FormEntriesTest, TakingTheFormAppliesEveryRule) {
  CallbackConfig c;
  c.CheckDuplicates = false;
  c.DupCheckUsersBbs = true;  // reads as mode 0 and must be written back as both off
  c.UsersBbsPath = "c:\\ra";
  c.ModemInit = " atz| ";
  c.DialPrefix = "atdt";
  c.BbsLocation = std::string(39, 'L');
  c.LdPrefix = "1-";
  FormEntries e = FormEntriesFrom(c);
  EXPECT_EQ(e.DuplicateCheckMode, 0);
  e.UpdateSecurity = "y";
  e.MakeLongDistance = "YE";
  TakeFormEntries(e, c);
  EXPECT_FALSE(c.CheckDuplicates);
  EXPECT_FALSE(c.DupCheckUsersBbs);
  EXPECT_EQ(c.UsersBbsPath, "C:\\RA\\");
  EXPECT_EQ(c.ModemInit, "ATZ|");
  EXPECT_EQ(c.DialPrefix, "ATDT");
  EXPECT_EQ(c.BbsLocation, std::string(35, 'L'));
  EXPECT_EQ(c.LdPrefix, "1-");
  // NewFlags was empty and comes back as a full mask that changes no flag.
  EXPECT_EQ(c.NewFlags, std::string(32, '?'));
  EXPECT_TRUE(c.UpdateSecurity);
  EXPECT_FALSE(c.MakeLongDistance);
}

}  // namespace
}  // namespace config
