// A posting whose process is killed at any of its writes: the base keeps every message it had, its
// counters are the old ones or the new ones, and the next posting lines up in every file again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "doorkit/drop_test_support.h"
#include "doorkit/message_base.h"
#include "support/hudson_reader.h"
#include "support/kit_fixture.h"

namespace doorkit {
namespace {

using testsupport::HudsonBase;
using testsupport::Outcome;
using ::testing::IsEmpty;

class KilledPostingTest : public testsupport::KitTest {
 protected:
  KilledPostingTest() { session.Bbs = BbsType::kRemoteAccess200; }

  std::int16_t Post(const std::string& subject) {
    MsgHdrRecord& h = MsgHeader();
    h = MsgHdrRecord{};
    h.Set(MsgHdrRecord::kBoard, 3);
    h.Set(MsgHdrRecord::kWhoTo, "Sysop");
    h.Set(MsgHdrRecord::kWhoFrom, "Door");
    h.Set(MsgHdrRecord::kSubject, subject);
    MsgLines() = {};
    MsgLines()[1] = std::string(300, 'x') + "\r";  // two text blocks
    return PostMsg(1, dir.Path());
  }

  std::vector<std::string> Subjects() const {
    std::vector<std::string> subjects;
    for (const testsupport::HudsonMessage& m : testsupport::ReadHudsonBase(dir.Path()).messages)
      subjects.push_back(std::to_string(m.number) + " " + m.subject);
    return subjects;
  }
};

TEST_F(KilledPostingTest, TheNextPostingAfterAKillAtAnyWriteLinesUpAgain) {
  int kills = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("killed at disk call " + std::to_string(n));
    testsupport::WriteHudsonBase(dir.Path(), 0, 0);
    ASSERT_EQ(Post("one"), post::kPosted);
    ASSERT_EQ(Post("two"), post::kPosted);
    const Outcome outcome = testsupport::RunKilledAt(n, [this] { Post("killed"); });

    const HudsonBase killed = testsupport::ReadHudsonBase(dir.Path());
    ASSERT_GE(killed.messages.size(), 2u);
    EXPECT_EQ(killed.messages[0].subject, "one");
    EXPECT_EQ(killed.messages[1].subject, "two");
    EXPECT_TRUE(killed.highMsg == 2 || killed.highMsg == 3) << killed.highMsg;

    ASSERT_EQ(Post("after"), post::kPosted);
    const HudsonBase base = testsupport::ReadHudsonBase(dir.Path());
    EXPECT_THAT(base.problems, IsEmpty());
    const bool counted = killed.highMsg == 3;
    const std::vector<std::string> expected =
        counted ? std::vector<std::string>{"1 one", "2 two", "3 killed", "4 after"}
                : std::vector<std::string>{"1 one", "2 two", "3 after"};
    EXPECT_EQ(Subjects(), expected);
    EXPECT_EQ(base.totalMsgs, counted ? 4 : 3);
    EXPECT_EQ(base.activeMsgs[2], counted ? 4 : 3);
    if (outcome != Outcome::kKilled) break;
    ++kills;
  }
  EXPECT_GE(kills, 5) << "text, header, index, addressee index and counters are each written";
}

// What the repair cuts off is told, file by file, for the log.
TEST_F(KilledPostingTest, TheRepairTellsWhatItCutOff) {
  testsupport::WriteHudsonBase(dir.Path(), 0, 0);
  ASSERT_EQ(Post("one"), post::kPosted);
  EXPECT_EQ(LastPostRepair(), "");
  const std::string hdr = dir.Read("MSGHDR.BBS");
  dir.Write("MSGHDR.BBS", hdr + hdr);  // the header of a posting killed before its index
  ASSERT_EQ(Post("two"), post::kPosted);
  EXPECT_EQ(LastPostRepair(), "Unfinished posting cut off: 1 of MSGHDR.BBS");
  EXPECT_THAT(testsupport::ReadHudsonBase(dir.Path()).problems, IsEmpty());
  ASSERT_EQ(Post("three"), post::kPosted);
  EXPECT_EQ(LastPostRepair(), "") << "a base in line needs no repair";
}

// Files out of line by more than one posting were not left so by a posting: the base is damaged,
// nothing is cut and nothing posted.
TEST_F(KilledPostingTest, ABaseOutOfLineByMoreThanOnePostingIsDamaged) {
  testsupport::WriteHudsonBase(dir.Path(), 0, 0);
  ASSERT_EQ(Post("one"), post::kPosted);
  ASSERT_EQ(Post("two"), post::kPosted);
  ASSERT_EQ(Post("three"), post::kPosted);
  const std::string idx = dir.Read("MSGIDX.BBS");
  dir.Write("MSGIDX.BBS", idx.substr(0, 3));
  std::map<std::string, std::string> before;
  for (const char* name : {"MSGINFO.BBS", "MSGIDX.BBS", "MSGHDR.BBS", "MSGTXT.BBS", "MSGTOIDX.BBS"}) before[name] = dir.Read(name);
  EXPECT_EQ(Post("four"), post::kBaseDamaged);
  for (const auto& [name, bytes] : before) EXPECT_EQ(dir.Read(name), bytes) << name;
  EXPECT_EQ(LastPostRepair(), "");
}

}  // namespace
}  // namespace doorkit
