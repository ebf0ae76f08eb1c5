#include "door/host_drop_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "door/board_fixture.h"
#include "doorkit/drop_files.h"

namespace door {
namespace {

// A GAP/PCBoard DOOR.SYS of 25 lines with `password` as line 14.
std::string DoorSysWithPassword(const std::string& password) {
  std::string text;
  for (int n = 1; n <= 25; ++n) {
    switch (n) {
      case 1: text += "COM1:"; break;
      case 10: text += "JANE CALLER"; break;
      case 14: text += password; break;
      case 15: text += "10"; break;
      case 25: text += "01/01/93"; break;
      default: text += std::to_string(n);
    }
    text += "\r\n";
  }
  return text;
}

class DoorSysPasswordTest : public BoardTest {};

// Without EXITINFO.BBS the typed password is compared with DOOR.SYS line 14 as text: without
// regard to case, and with the trailing blanks of both cut, since hosts pad the line and callers
// may type a blank too many. A line of blanks is no password: the callback is refused.
TEST_F(DoorSysPasswordTest, LineFourteenAgainstWhatTheCallerTypes) {
  enum class Verdict { kRight, kWrong, kNoPasswordToCheck };
  struct Case {
    std::string line14;
    std::string typed;
    Verdict verdict;
  };
  const Case cases[] = {
      {"SECRET", "secret", Verdict::kRight},
      {"Secret", "SECRET", Verdict::kRight},
      {"SECRET  ", "secret", Verdict::kRight},
      {"SECRET", "secret  ", Verdict::kRight},
      {"SECRET ", "Secret ", Verdict::kRight},
      {"SECRET", " secret", Verdict::kWrong},
      {"SECRET", "secre", Verdict::kWrong},
      {"SEC RET", "sec", Verdict::kWrong},
      {"SECRET", "", Verdict::kWrong},
      {"", "", Verdict::kNoPasswordToCheck},
      {" ", " ", Verdict::kNoPasswordToCheck},
      {"      ", "", Verdict::kNoPasswordToCheck},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("line 14 \"" + c.line14 + "\", typed \"" + c.typed + "\"");
    dir.Write("DOOR.SYS", DoorSysWithPassword(c.line14));
    UseDoorSysMode();
    doorkit::GetDorinfo("01", dir.Path());
    const bool refused = Run([] { RequirePasswordToCheck(); }) == Exited(0);
    EXPECT_EQ(refused, c.verdict == Verdict::kNoPasswordToCheck);
    if (!refused) {
      EXPECT_EQ(PasswordMatches(c.typed), c.verdict == Verdict::kRight);
    }
  }
  EXPECT_THAT(LogTexts(), ::testing::Contains("No password in DOOR.SYS to check: callback refused"));
}

}  // namespace
}  // namespace door
