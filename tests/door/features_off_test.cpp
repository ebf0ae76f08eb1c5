/*
 * Runs EntryChecks() once per table row and compares the entire activity log with the two arrival
 * lines plus the entries that row expects. A row sets what the configuration and command line ask
 * for against what the board provides. Configuration and board type go in before OpenBoard(), the
 * session's flags after it, and the log is removed between rows so that entries do not carry over.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "door/board_fixture.h"
#include "door/door_state.h"
#include "door/flow.h"

namespace door {
namespace {

using ::testing::ElementsAreArray;

// A caller arrives on a board whose set-up leaves something off that TELVER.CFG or the command
// line asks for: the activity log says what, once each, right after the caller's arrival.
class FeaturesOffTest : public BoardTest {};

TEST_F(FeaturesOffTest, EachFeatureTheSetUpLeavesOffIsLoggedAtTheStart) {
  struct Case {
    const char* what;
    doorkit::BbsType board;
    const char* variableMissing;
    bool doorSysMode;
    bool usersCheck;
    std::uint8_t messageBoard;
    bool nodeGiven;
    std::vector<std::string> logged;
  };
  using doorkit::BbsType;
  // A missing variable is not logged for its own sake: the first row asks for three features and
  // gets three lines, the second asks for notices alone and gets one, the third asks for nothing
  // and gets none.
  const Case cases[] = {
      {"RA not set", BbsType::kNone, "RA", false, true, 1, true,
       {"RA is not set: no USERS.BBS duplicate check", "RA is not set: no notices posted",
        "RA is not set: multi-node functions off"}},
      {"QUICK not set, only notices asked for", BbsType::kNone, "QUICK", false, false, 5, false,
       {"QUICK is not set: no notices posted"}},
      {"RA not set, nothing asked for that needs it", BbsType::kNone, "RA", false, false, 0, false, {}},
      {"QuickBBS with the USERS.BBS check", BbsType::kQuickBbs276, "", false, true, 1, true,
       {"QuickBBS keeps its users elsewhere: no USERS.BBS duplicate check"}},
      {"DOOR.SYS mode with the USERS.BBS check", BbsType::kNone, "", true, true, 1, true,
       {"DOOR.SYS names no board type: no USERS.BBS duplicate check"}},
      {"RemoteAccess 2.00 with everything", BbsType::kRemoteAccess200, "", false, true, 1, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir.File("ZUZ01.LOG"));
    ResetDoor();
    session.UseDoorSys = false;  // the board's own drop files are read, whatever the last case set
    cfg.CheckDuplicates = c.usersCheck;
    cfg.DupCheckUsersBbs = c.usersCheck;
    cfg.MessageBoard = c.messageBoard;
    bbs = c.board;
    OpenBoard();
    session.BoardVariableMissing = c.variableMissing;
    // Switched on after OpenBoard() has used the ordinary drop files. PostWithoutBbsType goes with
    // it, and that row expects no line about notices although its board type is kNone.
    session.UseDoorSys = c.doorSysMode;
    session.PostWithoutBbsType = c.doorSysMode;
    Door().NodeGiven = c.nodeGiven;
    port.Type(" ");
    ASSERT_EQ(Run([] { EntryChecks(); }), Returned());
    std::vector<std::string> expected = {"> -----------------------------", "John Mcdonald logged on."};
    expected.insert(expected.end(), c.logged.begin(), c.logged.end());
    EXPECT_THAT(LogTexts(), ElementsAreArray(expected));
  }
}

}  // namespace
}  // namespace door
