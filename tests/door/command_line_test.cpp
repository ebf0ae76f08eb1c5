/*
 * Runs argument lists through the switch parser and compares a snapshot of the node text and
 * switch flags with the expected one. Parsing writes to state held by the door and the kit's
 * session, so each run starts by resetting both, and then checks that the two agree.
 */
#include "door/command_line.h"

#include <gtest/gtest.h>

#include "door/door_state.h"
#include "doorkit/session.h"

namespace door {
namespace {

// The defaults describe a run without switches. Cases fill the fields by position, so their order
// matters: {"03", true} leaves the last three false.
struct Parsed {
  std::string node = "01";
  bool nodeGiven = false;
  bool debug = false;
  bool local = false;
  bool noAreaCode = false;
};

Parsed Parse(const std::vector<std::string>& args) {
  // Without both resets an earlier case's node could remain where {"/N"} expects 01.
  doorkit::ResetSession();
  ResetDoor();
  ParseCommandLine(args);
  const doorkit::DoorSession& s = doorkit::Session();
  EXPECT_EQ(s.MultiNode, Door().NodeGiven);
  EXPECT_EQ(s.DebugEnabled, Door().DebugSwitch);
  return {s.NodeText, Door().NodeGiven, Door().DebugSwitch, Door().LocalSwitch, Door().NoAreaCodeSwitch};
}

TEST(CommandLine, SwitchesAreReadWithoutRegardToCase) {
  struct Case {
    std::vector<std::string> args;
    Parsed want;
  };
  const Case cases[] = {
      {{}, {}},
      {{"/N3"}, {"03", true}},
      {{"/n7"}, {"07", true}},
      {{"/N123"}, {"12", true}},
      {{"/N12"}, {"12", true}},
      {{"/debug"}, {"01", false, true}},
      {{"/L", "/noac"}, {"01", false, false, true, true}},
      {{"/NOAC"}, {"01", false, false, false, true}},       // a switch of its own, not node "OA"
      {{"/N"}, {}},                                          // no node: the default stays
      {{"/N..\\x"}, {}},                                     // a node names files: digits only
      {{"/X", "N5", "DEBUG", "/DEBUGX"}, {}},                // others are ignored
      {{"/N5", "/N6"}, {"06", true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.front());
    const Parsed got = Parse(c.args);
    EXPECT_EQ(got.node, c.want.node);
    EXPECT_EQ(got.nodeGiven, c.want.nodeGiven);
    EXPECT_EQ(got.debug, c.want.debug);
    EXPECT_EQ(got.local, c.want.local);
    EXPECT_EQ(got.noAreaCode, c.want.noAreaCode);
  }
}

}  // namespace
}  // namespace door
