#include "door/sysop_screen.h"

#include <string>

#include "door/activity_log.h"
#include "doorkit/session.h"
#include "doorkit/show_file.h"
#include "doorkit/strings.h"

namespace door {
namespace {

bool SysopScreenExists(const std::string& dir, std::string_view name) {
  const std::string path = dir + std::string(name);
  // A dot anywhere in name counts as an extension: "A.B" is looked up as it stands, "A" as
  // "A.ANS", then "A.ASC".
  if (name.find('.') != std::string_view::npos) return doorkit::FileExists(path);
  return doorkit::FileExists(path + ".ANS") || doorkit::FileExists(path + ".ASC");
}

}  // namespace

bool ShowSysopScreen(std::string_view name) {
  const std::string& dir = doorkit::Session().ProgramDir;
  if (!SysopScreenExists(dir, name)) return false;
  constexpr doorkit::Fg kNoColour = doorkit::Fg::kBlack;
  constexpr int kNoPausing = 3;
  // The form the caller's graphics pick may be the one that is missing: the sysop learns which.
  if (const auto missing = doorkit::ShowFile(kNoColour, kNoPausing, kNoColour, name, dir)) {
    WriteLog("ShowFile Error: missing file: " + *missing);
  }
  return true;
}

}  // namespace door
