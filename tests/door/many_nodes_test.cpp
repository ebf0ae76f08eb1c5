// Thirty-two nodes of one bulletin board running the door at the same moment, each in its own
// process and node directory, all sharing the program directory and the message base. Each caller
// types a joke number, so each run adds to the twit list TELVER.TWT and posts a notice, and each
// node then notes numbers in TELVER.OK. Nothing may be lost or torn, and every run ends with 0.
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "door/board_fixture.h"
#include "door/number_lists.h"
#include "door/start_up.h"
#include "doorkit/environment.h"
#include "doorkit/time_keeping.h"
#include "platform/process.h"
#include "support/hudson_reader.h"
#include "support/scoped_env.h"

namespace door {
namespace {

constexpr int kNodes = 32;
constexpr int kOkLinesEach = 20;

// The test's fake clock, with every pause also a real one of a millisecond or two: the nodes run
// at once, so a node that waits for another's lock must give it real time to finish.
class PacedClock final : public platform::Clock {
 public:
  explicit PacedClock(platform::FakeClock& fake) : fake_(fake) {}
  platform::DateTime Now() const override { return fake_.Now(); }
  std::int64_t SteadyMs() const override { return fake_.SteadyMs(); }
  void Sleep(int ms) override {
    fake_.Sleep(ms);
    ::usleep(static_cast<useconds_t>(std::min(ms, 2) * 1000));
  }

 private:
  platform::FakeClock& fake_;
};

class ManyNodesTest : public BoardTest {
 protected:
  ManyNodesTest() {
    platform::RecordInvocation(dir.File("telver"));
    cfg.TwitSubDays = 0;
    WriteList("NOTUSED.MSG", {"Not used", "Reason follows"});
    OpenBoard();
    for (int node = 1; node <= kNodes; ++node) {
      const std::string nodeDir = NodeDir(node);
      std::filesystem::create_directories(nodeDir);
      for (const char* drop : {"EXITINFO.BBS", "DORINFO1.DEF"}) std::filesystem::copy_file(dir.File(drop), nodeDir + drop);
    }
  }

  std::string NodeDir(int node) const { return dir.File("node" + std::to_string(node) + "/"); }

  // The door of one node, in a process of its own: the whole run, then the numbers it noted.
  [[noreturn]] void RunNode(int node) {
    if (::chdir(NodeDir(node).c_str()) != 0) ::_exit(120);
    PacedClock paced(clock);
    doorkit::KitDevices().clock = &paced;
    port.Type(" 33139111234Y    ");
    const platform::ExitState end = platform::RunToExit(
        [node] {
          doorkit::StartKit([] {});
          StartDoor({"/N" + std::to_string(node)});
          RunMainSequence();
        },
        doorkit::KitExitHandler);
    if (end.code != 0) ::_exit(end.code);
    const platform::ExitState noting = platform::RunToExit(
        [node] {
          for (int i = 0; i < kOkLinesEach; ++i) AddToOkList(OkLine(node, i));
        },
        [] {});
    ::_exit(noting.code == 0 ? 0 : 100 + noting.code % 100);
  }

  static std::string OkLine(int node, int i) {
    return "555-" + std::to_string(1000 + node) + "-" + std::to_string(1000 + i) + " node " + std::to_string(node);
  }

  testsupport::ScopedEnv noDebug{"ZQ_DEBUG", std::nullopt};
  testsupport::ScopedEnv noSemaphores{"RASEM", std::nullopt};
  testsupport::ScopedEnv systemDirVariable{"RA", systemDir};
};

TEST_F(ManyNodesTest, ThirtyTwoNodesAtOnceLoseAndTearNothing) {
  std::vector<pid_t> children;
  for (int node = 1; node <= kNodes; ++node) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) RunNode(node);
    children.push_back(child);
  }
  for (std::size_t i = 0; i < children.size(); ++i) {
    int status = -1;
    ASSERT_EQ(::waitpid(children[i], &status, 0), children[i]);
    EXPECT_TRUE(WIFEXITED(status)) << "node " << i + 1;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "node " << i + 1;
  }

  // TELVER.TWT: one whole entry per node, each followed by its empty line.
  const auto twit = platform::ReadTextLines(dir.File("TELVER.TWT"));
  ASSERT_TRUE(twit);
  std::set<std::string> twitEntries;
  for (std::size_t i = 0; i < twit->size(); i += 2) {
    EXPECT_THAT((*twit)[i], ::testing::MatchesRegex("[0-9-]{8} - [0-9:]{8} : John Mcdonald now locked out"));
    if (i + 1 < twit->size()) {
      EXPECT_EQ((*twit)[i + 1], "");
    }
    twitEntries.insert((*twit)[i]);
  }
  EXPECT_EQ(twit->size(), 2u * kNodes);

  // TELVER.OK: every node's every line, whole, once.
  const auto ok = platform::ReadTextLines(dir.File("TELVER.OK"));
  ASSERT_TRUE(ok);
  std::multiset<std::string> okLines(ok->begin(), ok->end());
  EXPECT_EQ(okLines.size(), static_cast<std::size_t>(kNodes * kOkLinesEach));
  for (int node = 1; node <= kNodes; ++node)
    for (int i = 0; i < kOkLinesEach; ++i) EXPECT_EQ(okLines.count(OkLine(node, i)), 1u) << OkLine(node, i);
  EXPECT_TRUE(dir.Read("TELVER.OK").ends_with("\r\n"));

  // The message base: one notice per node, numbered 1 to 32 in the order they were posted.
  const testsupport::HudsonBase base = testsupport::ReadHudsonBase(systemDir);
  EXPECT_THAT(base.problems, ::testing::IsEmpty());
  ASSERT_EQ(base.messages.size(), static_cast<std::size_t>(kNodes));
  EXPECT_EQ(base.highMsg, kNodes);
  EXPECT_EQ(base.totalMsgs, kNodes);
  for (std::size_t i = 0; i < base.messages.size(); ++i) {
    EXPECT_EQ(base.messages[i].number, static_cast<int>(i) + 1);
    EXPECT_EQ(base.messages[i].subject, "Not used");
  }

  // Each node posted its notice (none gave up on the base lock), as its own log tells.
  for (int node = 1; node <= kNodes; ++node) {
    char name[16];
    std::snprintf(name, sizeof name, "ZUZ%02d.LOG", node);
    EXPECT_THAT(dir.Read(name), ::testing::HasSubstr(" NOTUSED.MSG Posted To ")) << name;
  }
}

}  // namespace
}  // namespace door
