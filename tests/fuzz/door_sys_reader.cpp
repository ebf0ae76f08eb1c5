// DOOR.SYS in whatever style and state the bulletin board left it: the reader always finishes,
// fills the session within its limits and splits the caller's name at its first space.
#include <cstdint>
#include <string>

#include "common/drop_files_fixture.h"
#include "common/fuzz_kit.h"
#include "doorkit/drop_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzsupport::Require;
  const std::string& dir = fuzzsupport::WorkDir();
  fuzzsupport::FuzzKit kit;
  kit.session.UseDoorSys = true;
  fuzzsupport::WriteFile(dir + "door.sys", std::span(data, size));

  Require(fuzzsupport::ExitCodeOf([&] { doorkit::GetDorinfo("1", dir); }) == -1, "GetDorinfo reads any DOOR.SYS");
  fuzzsupport::RequireSessionWithinLimits();
  const doorkit::DoorSession& s = kit.session;
  const std::size_t space = s.CallerName.find(' ');
  if (space == std::string::npos) {
    Require(s.CallerFirstName == s.CallerName && s.CallerLastName == s.CallerName, "a name without a space is both names");
  } else {
    Require(s.CallerFirstName + s.CallerLastName == s.CallerName && s.CallerLastName.front() == ' ',
            "the last name starts at the first space");
  }
  Require(s.SysopName == "Sysop" && s.BbsName == "BBS", "DOOR.SYS names no sysop or board");
  return 0;
}
