/*
 * Checks DOS wildcard matching by PatternExists, regardless of letter case, against real files in
 * a temporary directory.
 */
#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

TEST(PatternExists, MatchesAsTheDosDirectorySearch) {
  testsupport::TempDir dir;
  dir.Write("RAXIT1.BBS", "");
  dir.Write("readme", "");
  struct Case {
    const char* pattern;
    bool found;
  };
  // "RAXIT1?.*" finds RAXIT1.BBS because a "?" at the end of the name may match nothing, and
  // "README.*" finds a file without an extension.
  const Case cases[] = {
      {"RAXIT1.*", true},  {"raxit1.*", true},  {"RAXIT?.BBS", true}, {"RAXIT1?.*", true},
      {"RAXIT12.*", false}, {"RAXIT2.*", false}, {"*.BBS", true},      {"*.TXT", false},
      {"README.*", true},  {"READ*", true},     {"READ*.X", false},   {"RAXIT1.BBS", true},
  };
  for (const Case& c : cases) EXPECT_EQ(PatternExists(dir.Path() + c.pattern), c.found) << c.pattern;
  EXPECT_FALSE(PatternExists(dir.Path() + "missing\\RAXIT1.*"));
}

}  // namespace
}  // namespace platform
