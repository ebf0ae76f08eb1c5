// DOOR.SYS as a host left it, upgraded by the door: the security level and the expiry date go
// into lines 15 and 25 (the date in the form the line had), and every other byte of the file,
// line ends and what follows a ^Z included, stays as it was. A RemoteAccess 1.11 style file is
// never rewritten. The hash of the input decides whether a DOOR32.SYS of the same bytes is read
// first, with the DOOR.SYS beside it taking the results.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/drop_files_fixture.h"
#include "common/fuzz_kit.h"
#include "doorkit/door_sys.h"
#include "doorkit/drop_files.h"

namespace {

using fuzzsupport::Require;

// The lines of a text as the door splits them, each with its end, then what follows a ^Z.
std::vector<std::string> Pieces(const std::string& text) {
  std::vector<std::string> pieces;
  const std::size_t textEnd = std::min(text.find('\x1a'), text.size());
  for (std::size_t at = 0; at < textEnd;) {
    std::size_t stop = std::min(text.find_first_of("\r\n", at), textEnd);
    pieces.push_back(text.substr(at, stop - at));
    std::size_t next = stop;
    if (next < textEnd && text[next] == '\r') ++next;
    if (next < textEnd && text[next] == '\n') ++next;
    pieces.push_back(text.substr(stop, next - stop));
    at = next;
  }
  pieces.push_back(text.substr(textEnd));
  return pieces;
}

// 02-19-27 with one separator that is not a digit, and a year of two or four digits.
bool IsNewExpiryDate(const std::string& text) {
  if (text.size() != 8 && text.size() != 10) return false;
  const char separator = text[2];
  const std::string year = text.size() == 8 ? "27" : "2027";
  return (separator < '0' || separator > '9') && text == "02" + std::string(1, separator) + "19" + separator + year;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& dir = fuzzsupport::WorkDir();
  fuzzsupport::FuzzKit kit;
  const std::span<const std::uint8_t> bytes(data, size);
  const std::string before(fuzzsupport::AsText(bytes));
  fuzzsupport::WriteFile(dir + "door.sys", bytes);
  const bool door32 = fuzzsupport::Hash(bytes) % 4 == 0;
  if (door32) {
    fuzzsupport::WriteFile(dir + "door32.sys", bytes);
    kit.session.UseDoor32Sys = true;
  } else {
    kit.session.UseDoorSys = true;
    kit.session.DoorSysResults = true;
  }
  kit.session.ExitInfoBased = false;

  Require(fuzzsupport::ExitCodeOf([&] { doorkit::GetDorinfo("1", dir); }) == -1, "GetDorinfo reads any drop file");
  fuzzsupport::RequireSessionWithinLimits();
  if (door32) Require(kit.session.ComLineName.starts_with("fd:"), "a DOOR32.SYS line is a descriptor");
  Require(fuzzsupport::ExitCodeOf([] {
            doorkit::SetSecurityLevel(100);
            doorkit::SetSubscriptionDate("02-19-27");
            doorkit::SetUserFlag(1, 1);
          }) == -1,
          "the upgrade is written into any DOOR.SYS");

  const std::string after = fuzzsupport::ReadFile(dir + "door.sys");
  const std::vector<std::string> old = Pieces(before);
  const std::vector<std::string> now = Pieces(after);
  Require(old.size() == now.size(), "the rewrite keeps the number of lines");
  const bool oldStyle = doorkit::StyleOf(old.size() > 1 ? old[0] : "") == doorkit::DoorSysStyle::kRemoteAccess111;
  for (std::size_t i = 0; i < old.size(); ++i) {
    const bool text = i % 2 == 0 && i + 1 < old.size();
    const std::size_t line = i / 2 + 1;
    if (text && !oldStyle && line == doorkit::door_sys_line::kSecurity) {
      Require(now[i] == "100", "line 15 holds the new security level");
    } else if (text && !oldStyle && line == doorkit::door_sys_line::kExpiryDate) {
      Require(IsNewExpiryDate(now[i]), "line 25 holds the new expiry date");
    } else {
      Require(now[i] == old[i], "every other byte stays as the host wrote it");
    }
  }
  return 0;
}
