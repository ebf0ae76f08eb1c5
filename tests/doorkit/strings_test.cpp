#include "doorkit/strings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "support/long_folder.h"
#include "support/temp_dir.h"

namespace doorkit {
namespace {

struct TextCase {
  std::string got;
  std::string want;
};

void ExpectAll(std::initializer_list<TextCase> cases) {
  int row = 0;
  for (const TextCase& c : cases) EXPECT_EQ(c.got, c.want) << "row " << row++;
}

TEST(Strings, PaddingCentringAndCutting) {
  ExpectAll({
      {CenterStr("ABC", 8, true), "  ABC   "},
      {CenterStr("ABC", 8, false), "  ABC"},
      {CenterStr("ABCDEFGHIJ", 8, true), "ABCDEFGHIJ"},
      {CenterStr("ABCDEFGH", 8, false), "ABCDEFGH"},
      {CenterStr("Press any key to continue", 80, false), std::string(27, ' ') + "Press any key to continue"},
      {CenterStr("", 4, true), "    "},
      {PadLeft("ABCDEF", 4), "ABCD"},
      {PadLeft("ABCDEF", 8), "  ABCDEF"},
      {PadRight("AB", 4), "AB  "},
      {PadRight("ABCDEF", 4), "ABCD"},
      {PadRight("A", 300), "A" + std::string(254, ' ')},
      {LeftStr("ABC", 2), "AB"},
      {LeftStr("ABC", 9), "ABC"},
      {Replicate('x', 0), ""},
      {Replicate('x', -3), ""},
      {Replicate('x', 3), "xxx"},
      {Replicate('x', 400), std::string(255, 'x')},
  });
}

TEST(Strings, WordsTrimmingAndCase) {
  ExpectAll({
      {FirstWords("2400 BAUD", 1), "2400"},
      {FirstWords("a  b   c", 2), "a b"},
      {FirstWords("one", 3), "one"},
      {TrimLeft("    "), ""},
      {TrimLeft("  ab  "), "ab  "},
      {TrimRight("  ab  "), "  ab"},
      {Trim("  ab  "), "ab"},
      {ProperName("JOHN SMITH-JONES"), "John Smith-Jones"},
      {ProperName("o'neil"), "O'neil"},
      {ProperName("mary ann  mc-DONALD"), "Mary Ann  Mc-Donald"},
      {UpperStr("abc-Zü"), "ABC-Zü"},
      {std::string(1, LowCase('Q')), "q"},
      {std::string(1, LowCase('[')), "["},
      {AddBackslash(""), ""},
      {AddBackslash("C:\\RA"), "C:\\RA\\"},
      {AddBackslash("C:\\RA\\"), "C:\\RA\\"},
      {AddBackslash(std::string(300, 'a')), std::string(300, 'a') + "\\"},  // a path is never cut
  });
}

TEST(Strings, NumbersAndFlags) {
  ExpectAll({
      {HexWord(255), "00FF"},
      {HexWord(0), "0000"},
      {HexWord(0xBEEF), "BEEF"},
      {LongToStr(-12), "-12"},
      {LongToStr(2147483647), "2147483647"},
      {WordToStr(64000), "64000"},
      {WordToStr(0), "0"},
      {FlagByteToStr(0x81), "X------X"},
      {FlagByteToStr(5), "X-X-----"},
      {FlagByteToStr(1), "X-------"},
      {FlagByteToStr(128), "-------X"},
      {FlagByteToStr(0), "--------"},
  });
}

TEST(Strings, NumberConversionReportsWhereItStopped) {
  struct Case {
    std::string text;
    std::uint16_t value;
    int errorPos;
  };
  const Case cases[] = {
      {"64000", 64000, 0}, {"60", 60, 0},    {"12a", 0, 3},     {"", 0, 1},
      {"-10", 65526, 0},   {"+7", 7, 0},     {"70000", 4464, 0}, {"1 2", 0, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ValWord(c.text), c.value) << c.text;
    EXPECT_EQ(ValErrorPos(c.text), c.errorPos) << c.text;
  }
}

TEST(Strings, FileExistsFindsAnyEntryWhateverItsCase) {
  testsupport::TempDir dir;
  dir.Write("telver.ok", "");
  std::filesystem::create_directory(dir.File("Sub"));
  EXPECT_TRUE(FileExists(dir.Path() + "TELVER.OK"));
  EXPECT_TRUE(FileExists(dir.Path() + "SUB"));
  EXPECT_FALSE(FileExists(dir.Path() + "TELVER.BAD"));
  // Wildcards match as the DOS directory search does.
  EXPECT_TRUE(FileExists(dir.Path() + "TELVER.*"));
  EXPECT_TRUE(FileExists(dir.Path() + "?ELVER.O?"));
  EXPECT_FALSE(FileExists(dir.Path() + "*.BAD"));
}

// A path is taken whole, however long, with blanks and non-ASCII bytes in its folders: a cut at a
// DOS length would make a present file missing, and where it lands on a folder a missing file
// present. The upper-case form (how text files are opened) folds only ASCII letters, so the
// non-ASCII folders still resolve.
TEST(Strings, NamesAreWholePathsAroundTheOldDosLimits) {
  struct Case {
    std::size_t folderLength;  // with its trailing "/"
    const char* name;
    bool present;
  };
  const Case cases[] = {
      {68, "TELVER.LOC", true},   // 78 in all
      {69, "TELVER.LOC", true},   // 79
      {70, "TELVER.LOC", true},   // 80: the old cut lost the last letter
      {71, "TELVER.LOC", true},   // 81
      {79, "missing.txt", false},  // the old cut landed on the folder with its "/"
      {80, "missing.txt", false},  // ... and on the folder without it
      {246, "TELVER.LOC", true},  // 256, beyond a counted string
      {990, "TELVER.LOC", true},
      {990, "TELVER.*", true},
      {990, "*.BAD", false},
  };
  for (const Case& c : cases) {
    testsupport::TempDir base;
    const std::string folder = testsupport::MakeFolderOfLength(base.Path(), c.folderLength);
    ASSERT_EQ(folder.size(), c.folderLength);
    std::ofstream(folder + "telver.loc") << "313-555\r\n";
    const std::string path = folder + c.name;
    SCOPED_TRACE(std::to_string(path.size()) + " " + c.name);
    EXPECT_EQ(FileExists(path), c.present);
    EXPECT_EQ(FileExists(UpperStr(path)), c.present);
    if (std::string_view(c.name).find('*') == std::string_view::npos) {
      EXPECT_EQ(platform::DosFile::TryOpen(UpperStr(path), platform::OpenMode::kRead).has_value(), c.present);
    }
  }
}

}  // namespace
}  // namespace doorkit
