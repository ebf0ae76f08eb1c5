// `telver --check` on the sample board as shipped and on set-ups with one fault each: the line that
// names the fault, the exit code, and every file of the board as it was, bytes and times.
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "child_program.h"
#include "config/callback_config.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

struct CheckRun {
  int exitCode = -1;
  std::string output;
};

// Each file, link and directory below a directory: its bytes (a link's target) and its times.
struct Entry {
  std::string content;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;
  bool operator==(const Entry&) const = default;
};
using Snapshot = std::map<std::string, Entry>;

std::int64_t Nanoseconds(const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

Snapshot Take(const std::string& root) {
  Snapshot snapshot;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    struct stat info{};
    if (::lstat(entry.path().c_str(), &info) != 0) continue;
    Entry e{.content = "", .modifiedNs = Nanoseconds(info.st_mtim), .changedNs = Nanoseconds(info.st_ctim)};
    if (S_ISLNK(info.st_mode)) e.content = fs::read_symlink(entry.path()).string();
    if (S_ISREG(info.st_mode)) e.content = FileBytes(entry.path());
    snapshot[entry.path().string()] = std::move(e);
  }
  return snapshot;
}

// The board is open to the broken set-ups, which change it before the check.
class CheckModeTest : public ::testing::Test {
 public:
  CheckModeTest() {
    fs::copy(SOURCE_ROOT "/demo/sample-bbs", board(), fs::copy_options::recursive);
    fs::create_symlink(TELVER_BINARY, board() + "door/telver");
  }

  std::string board() const { return root.File("board/"); }
  std::string node() const { return board() + "node1/"; }

  // The environment of the sample board's node as the demo starts it.
  std::map<std::string, std::string> env{{"PATH", "/usr/bin:/bin"},
                                         {"TERM", "xterm"},
                                         {"RA", "C:\\RA"},
                                         {"ZQ_DRIVE_C", ""},
                                         {"ZQ_COM1", "/dev/null"}};
  std::vector<std::string> args{"/N1", "--check"};

  CheckRun Run() {
    env["ZQ_DRIVE_C"] = board();
    std::vector<std::string> environment;
    for (const auto& [name, value] : env)
      if (!value.empty()) environment.push_back(name + "=" + value);
    std::vector<std::string> argv{board() + "door/telver"};
    argv.insert(argv.end(), args.begin(), args.end());
    const Snapshot before = Take(board());
    CheckRun run;
    {
      testsupport::ChildProgram check(argv, {node(), environment, root.File("output")});
      const auto code = check.WaitForExit(std::chrono::seconds(60));
      run.exitCode = code.value_or(-1);
    }
    run.output = root.Read("output");
    EXPECT_EQ(Take(board()), before) << "the check changed the board's files\n" << run.output;
    return run;
  }

  testsupport::TempDir root;
};

TEST_F(CheckModeTest, SampleBoardAsShippedIsAllInOrder) {
  const CheckRun run = Run();
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_THAT(run.output, Not(HasSubstr("warning ")));
  EXPECT_THAT(run.output, HasSubstr("ok      caller: Jane Caller, security 10, 45 minutes left"));
  EXPECT_THAT(run.output, HasSubstr("ok      phones: voice \"313-555-1234\", data \"313-555-9876\""));
  EXPECT_THAT(run.output, HasSubstr("ok      area code: 313"));
  EXPECT_THAT(run.output, HasSubstr("ok      board type: RemoteAccess 2.00"));
  EXPECT_THAT(run.output, ::testing::EndsWith("all in order\n"));
}

// One fault in the sample board's set-up, the line that names it and the exit code it gives.
struct BrokenSetUp {
  const char* name;
  std::function<void(CheckModeTest&)> breakIt;
  const char* line;
  int exitCode;
};

void SetRedialCount(const std::string& file, int count) {
  std::string bytes = FileBytes(file);
  std::array<std::uint8_t, config::kCallbackConfigSize> record{};
  std::copy_n(bytes.begin(), record.size(), record.begin());
  config::CallbackConfig cfg = config::DecodeCallbackConfig(record);
  cfg.RedialCount = static_cast<std::int16_t>(count);
  const config::ConfigBytes encoded = config::EncodeCallbackConfig(cfg);
  std::copy(encoded.begin(), encoded.end(), bytes.begin());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

class BrokenSetUpTest : public CheckModeTest, public ::testing::WithParamInterface<BrokenSetUp> {};

TEST_P(BrokenSetUpTest, NamesTheFaultAndChangesNothing) {
  GetParam().breakIt(*this);
  const CheckRun run = Run();
  EXPECT_THAT(run.output, HasSubstr(GetParam().line));
  EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.output;
}

const BrokenSetUp kBrokenSetUps[] = {
    {"NoRa", [](CheckModeTest& t) { t.env.erase("RA"); }, "warning board type: RA not set: no USERS.BBS duplicate check",
     1},
    {"RedialCountOutOfRange", [](CheckModeTest& t) { SetRedialCount(t.board() + "door/TELVER.CFG", 900); },
     "error   TELVER.CFG: RedialCount 900 out of range 0..500", 2},
    {"ShortDoorSys",
     [](CheckModeTest& t) {
       std::string lines;
       std::istringstream full(FileBytes(SOURCE_ROOT "/demo/host/DOOR.SYS"));
       std::string line;
       for (int n = 0; n < 12 && std::getline(full, line); ++n) lines += line + "\n";
       std::ofstream(t.node() + "DOOR.SYS", std::ios::binary) << lines;
       t.args.push_back("/DOORSYS");
     },
     "error   drop file: DOOR.SYS has 12 lines, the door needs 25", 2},
    {"UnknownTerm", [](CheckModeTest& t) { t.env["TERM"] = "no-such-terminal"; },
     "warning terminal type: the terminal type \"no-such-terminal\" (TERM) is unknown", 1},
    {"UnwritableProgramDir",
     // A directory below a regular file cannot be written by anyone, root included.
     [](CheckModeTest& t) { t.env["ZQ_DOORDIR"] = t.board() + "door/TELVER.CFG/door"; },
     "error   program directory: TELVER cannot write in its program directory", 2},
};

INSTANTIATE_TEST_SUITE_P(CheckMode, BrokenSetUpTest, ::testing::ValuesIn(kBrokenSetUps),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
