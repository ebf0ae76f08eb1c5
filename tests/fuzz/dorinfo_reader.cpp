// DORINFO1.DEF as the bulletin board left it, whatever it holds: the reader fills the session
// within its limits, and the account operations rewrite the file as exactly 12 lines, the line
// they change holding the new value and every other line as it was read.
#include <cstdint>
#include <string>
#include <vector>

#include "common/drop_files_fixture.h"
#include "common/fuzz_kit.h"
#include "doorkit/drop_files.h"
#include "doorkit/strings.h"

namespace {

using exitconv::ExitInfoRec;
using fuzzsupport::Require;

// The DORINFO file as read back: 12 lines, each ended by CR LF, nothing behind them.
std::vector<std::string> RewrittenLines(const std::string& path) {
  const std::string text = fuzzsupport::ReadFile(path);
  const std::vector<std::string> lines = fuzzsupport::DosTextLines(text);
  std::string expected;
  for (const std::string& line : lines) expected += line + "\r\n";
  Require(lines.size() == 12 && text == expected, "the rewritten DORINFO file is 12 lines ending in CR LF");
  return lines;
}

void RequireOnlyLineChanged(const std::vector<std::string>& before, const std::vector<std::string>& after,
                            std::size_t changed, const std::string& value) {
  for (std::size_t i = 0; i < 12; ++i) {
    const std::string expected = i == changed ? value : (i < before.size() ? before[i] : "");
    Require(after[i] == expected, "a rewrite changes only its own line");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  const std::uint64_t seed = fuzzsupport::Hash(input);
  const std::string& dir = fuzzsupport::WorkDir();
  const std::string dorinfo = dir + "dorinfo1.def";
  fuzzsupport::FuzzKit kit;
  fuzzsupport::WriteFile(dorinfo, input);
  const ExitInfoRec original = fuzzsupport::SampleExitInfo(seed);
  fuzzsupport::WriteExitInfo(dir, original);

  Require(fuzzsupport::ExitCodeOf([&] { doorkit::GetDorinfo("1", dir); }) == -1, "GetDorinfo reads any DORINFO file");
  fuzzsupport::RequireSessionWithinLimits();
  Require(kit.session.ComPort <= 3, "the port is one of COM1..COM4");
  const std::uint16_t screenLength = original.Get(ExitInfoRec::kScreenLength);
  Require(kit.session.PageLength == (screenLength > 0 ? (screenLength & 0xFF) : 24), "PageLength from ScreenLength");

  // Each operation rewrites one line; the others stay as first read.
  std::vector<std::string> lines = fuzzsupport::DosTextLines(fuzzsupport::AsText(input));
  lines.resize(12);
  const auto level = static_cast<std::uint16_t>(seed >> 8);
  Require(fuzzsupport::ExitCodeOf([&] { doorkit::SetSecurityLevel(level); }) == -1, "SetSecurityLevel completes");
  std::vector<std::string> after = RewrittenLines(dorinfo);
  RequireOnlyLineChanged(lines, after, 10, std::to_string(level));
  Require(fuzzsupport::ReadExitInfo(dir).Get(ExitInfoRec::kSecurityLevel) == level, "the level reaches EXITINFO.BBS");

  const auto minutes = static_cast<std::int16_t>(seed >> 24);
  Require(fuzzsupport::ExitCodeOf([&] { doorkit::AddMinutes(minutes); }) == -1, "AddMinutes completes");
  const ExitInfoRec changed = fuzzsupport::ReadExitInfo(dir);
  const auto limit = static_cast<std::int16_t>(changed.Get(ExitInfoRec::kTimeLimit));
  Require(changed.Get(ExitInfoRec::kTimeLimit) == static_cast<std::uint16_t>(original.Get(ExitInfoRec::kTimeLimit) + minutes),
          "TimeLimit grows by the minutes, wrapping at 16 bits");
  const std::vector<std::string> afterMinutes = RewrittenLines(dorinfo);
  RequireOnlyLineChanged(after, afterMinutes, 11, std::to_string(limit > 0 ? limit : 0));

  // The file as rewritten reads back with the new values.
  Require(fuzzsupport::ExitCodeOf([&] { doorkit::GetDorinfo("1", dir); }) == -1, "the rewritten file reads again");
  Require(kit.session.CallerSecurity == level, "the new level reads back");
  return 0;
}
