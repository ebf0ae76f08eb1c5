#include "door/shared_append.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "doorkit/devices.h"
#include "doorkit/drop_test_support.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/region_lock.h"
#include "platform/run_error.h"
#include "support/kit_fixture.h"
#include "support/long_folder.h"
#include "support/temp_dir.h"

namespace door {
namespace {

using ::testing::HasSubstr;

class SharedAppendTest : public testsupport::KitTest {
 protected:
  std::string list = dir.File("TELVER.OK");
};

TEST_F(SharedAppendTest, AppendsLinesWithCrLfToANewOrExistingFile) {
  AppendShared(list, "5551234 John Smith");
  AppendShared(dir.File("telver.ok"), "5559876 Mary Jones");
  EXPECT_EQ(dir.Read("TELVER.OK"), "5551234 John Smith\r\n5559876 Mary Jones\r\n");
}

// The list's whole path is used: a cut at a DOS length would create a file of another name or,
// where it lands on the folder, try to open the folder.
TEST_F(SharedAppendTest, AppendsToAListWhateverTheLengthOfItsPath) {
  for (const std::size_t folderLength : {69u, 70u, 79u, 80u, 300u}) {
    testsupport::TempDir base;
    const std::string folder = testsupport::MakeFolderOfLength(base.Path(), folderLength);
    SCOPED_TRACE(folder.size());
    std::ofstream(folder + "telver.twt") << "old\r\n";
    AppendShared(folder + "TELVER.TWT", "new");
    std::ifstream in(folder + "telver.twt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old\r\nnew\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "no file of another name";
  }
}

TEST_F(SharedAppendTest, AppendsAtTheTrueEndWhateverAnotherNodeWroteSinceItsOpen) {
  dir.Write("TELVER.OK", "old\r\n");
  platform::DosFile other = platform::DosFile::Open(list, platform::OpenMode::kReadWrite);
  AppendShared(list, "mine");
  other.WriteAt(other.Size(), platform::ByteSpan(reinterpret_cast<const std::uint8_t*>("theirs\r\n"), 8));
  AppendShared(list, "again");
  EXPECT_EQ(dir.Read("TELVER.OK"), "old\r\nmine\r\ntheirs\r\nagain\r\n");
}

// A list the sysop edited by hand: the new line must start a line of its own and stay visible to
// a reader that stops at ^Z, or an already-called number would never be found again.
TEST_F(SharedAppendTest, ANewLineStartsALineOfItsOwnAfterAHandEditedEnd) {
  struct Case {
    const char* before;
    const char* after;
  };
  const Case cases[] = {
      {"", "new\r\n"},
      {"555-1234", "555-1234\r\nnew\r\n"},
      {"555-1234\n", "555-1234\nnew\r\n"},
      {"555-1234\r\n\x1a", "555-1234\r\nnew\r\n"},
      {"555-1234\x1a", "555-1234\r\nnew\r\n"},
      {"\x1a", "new\r\n"},
      // A ^Z before the end: what a DOS editor left behind it stays hidden, and the new line goes
      // where readers, which stop at the first ^Z, find it.
      {"555-1234\r\n\x1a\r\n", "555-1234\r\nnew\r\n\x1a\r\n"},
      {"555-1234\x1a\r\n555-9999\r\n\x1a", "555-1234\r\nnew\r\n\x1a\r\n555-9999\r\n\x1a"},
      {"\x1a\x1a", "new\r\n\x1a\x1a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    dir.Write("TELVER.OK", c.before);
    AppendShared(list, "new");
    EXPECT_EQ(dir.Read("TELVER.OK"), c.after);
  }
}

// The line that goes before a ^Z is written into a new file renamed over the old one: killed at
// any disk call, the list is the old one or the new one, and the new one keeps the old mode.
TEST_F(SharedAppendTest, ALineBeforeAHiddenTailSurvivesAKillAtAnyWrite) {
  const std::string before = "555-1234\r\n\x1a\r\nhidden\r\n";
  const std::string after = "555-1234\r\nnew\r\n\x1a\r\nhidden\r\n";
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    dir.Write("TELVER.OK", before);
    ::chmod(list.c_str(), 0640);
    const testsupport::Outcome outcome = testsupport::RunKilledAt(n, [this] { AppendShared(list, "new"); });
    const std::string now = dir.Read("TELVER.OK");
    EXPECT_TRUE(now == before || now == after) << now;
    if (outcome != testsupport::Outcome::kKilled) {
      EXPECT_EQ(now, after);
      struct stat st{};
      ::stat(list.c_str(), &st);
      EXPECT_EQ(st.st_mode & 0777, 0640u);
      break;
    }
    ASSERT_LT(n, 20);
  }
}

TEST_F(SharedAppendTest, ALockHeldTooLongEndsWithTenAfterAFewSeconds) {
  session.DebugEnabled = true;
  dir.Write("TELVER.OK", "");
  const int holder = ::open(list.c_str(), O_RDWR);
  ASSERT_EQ(platform::LockRegion(holder, kAppendLockOffset, 1), 0);
  try {
    AppendShared(list, "never");
    FAIL() << "the append went through a held lock";
  } catch (const platform::ProgramEnd& end) {
    EXPECT_EQ(end.code, 10);
  }
  ::close(holder);
  EXPECT_EQ(dir.Read("TELVER.OK"), "");
  EXPECT_GE(clock.TotalSleptMs(), kLockPatienceMs);
  EXPECT_LT(clock.TotalSleptMs(), kLockPatienceMs + 100);
  EXPECT_THAT(dir.Read("DEBUG01.ZQD"), HasSubstr("Unable to gain shared lock on a file!"));
}

TEST_F(SharedAppendTest, ALockReleasedWhileWaitingLetsTheAppendThrough) {
  // The holder lets go once the appender has waited a while: a clock that releases on its 20th pause.
  class ReleasingClock final : public platform::Clock {
   public:
    ReleasingClock(platform::FakeClock& inner, int& holder) : inner_(inner), holder_(holder) {}
    platform::DateTime Now() const override { return inner_.Now(); }
    std::int64_t SteadyMs() const override { return inner_.SteadyMs(); }
    void Sleep(int ms) override {
      inner_.Sleep(ms);
      if (++pauses_ == 20) ::close(std::exchange(holder_, -1));
    }

   private:
    platform::FakeClock& inner_;
    int& holder_;
    int pauses_ = 0;
  };
  dir.Write("TELVER.OK", "");
  int holder = ::open(list.c_str(), O_RDWR);
  ASSERT_EQ(platform::LockRegion(holder, kAppendLockOffset, 1), 0);
  ReleasingClock releasing(clock, holder);
  doorkit::KitDevices().clock = &releasing;
  AppendShared(list, "after the wait");
  doorkit::KitDevices().clock = &clock;
  EXPECT_EQ(dir.Read("TELVER.OK"), "after the wait\r\n");
  EXPECT_EQ(clock.TotalSleptMs(), 20 * kLockRetryPauseMs);
}

// Every node's lines arrive whole, once and in order, after the list's visible text: appended at
// the end, or, behind a ^Z left by an editor, each put before it by a rewrite of the whole file
// that the other nodes, waiting for the lock on the old file, must notice.
TEST_F(SharedAppendTest, ManyNodesAppendingAtOnceLoseNoLineAndTearNone) {
  struct Case {
    std::string before;
    std::string hiddenTail;
    int nodes;
    int linesEach;
  };
  for (const Case& c : {Case{"", "", 24, 150}, Case{"old\r\n", "\x1a\r\nleft by an editor\r\n", 8, 25}}) {
    SCOPED_TRACE(c.nodes);
    dir.Write("TELVER.OK", c.before + c.hiddenTail);
    std::vector<pid_t> nodes;
    for (int node = 0; node < c.nodes; ++node) {
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        doorkit::KitDevices().clock = nullptr;  // real pauses between real tries
        int status = 0;
        try {
          for (int i = 0; i < c.linesEach; ++i)
            AppendShared(list, "node " + std::to_string(node) + " line " + std::to_string(i) + " " + std::string(40 + node, '#'));
        } catch (const platform::ProgramEnd& end) {
          status = end.code;
        } catch (...) {
          status = 99;
        }
        ::_exit(status);
      }
      nodes.push_back(pid);
    }
    for (pid_t pid : nodes) {
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    std::string text = dir.Read("TELVER.OK");
    ASSERT_TRUE(text.starts_with(c.before));
    ASSERT_TRUE(text.ends_with(c.hiddenTail));
    text = text.substr(c.before.size(), text.size() - c.before.size() - c.hiddenTail.size());
    std::map<int, int> nextLineOf;
    std::size_t lines = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
      const std::size_t end = text.find("\r\n", pos);
      ASSERT_NE(end, std::string::npos) << "a torn last line";
      std::istringstream line(text.substr(pos, end - pos));
      std::string nodeWord, lineWord, hashes;
      int node = -1, index = -1;
      line >> nodeWord >> node >> lineWord >> index >> hashes;
      ASSERT_EQ(nodeWord, "node") << text.substr(pos, end - pos);
      ASSERT_EQ(hashes, std::string(40 + node, '#')) << text.substr(pos, end - pos);
      EXPECT_EQ(index, nextLineOf[node]++) << "lines of one node out of order";
      ++lines;
      pos = end + 2;
    }
    EXPECT_EQ(lines, static_cast<std::size_t>(c.nodes * c.linesEach));
  }
}

}  // namespace
}  // namespace door
