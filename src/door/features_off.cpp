/*
 * Compares what the configuration and command line ask for with what the session's board type
 * allows, and words each gap as one text. FeaturesOff only builds the list; LogFeaturesOff writes
 * it, and needs Door().Config loaded first.
 */
#include "door/features_off.h"

#include "door/activity_log.h"
#include "door/door_state.h"
#include "door/users_file.h"
#include "doorkit/session.h"

namespace door {
namespace {

// Why no board type is known: the variable the board's type needs, or a host's drop file, which
// names none.
std::string NoBoardTypeReason(const doorkit::DoorSession& s) {
  // A missing variable takes precedence over the drop file, as it is the more specific reason.
  if (!s.BoardVariableMissing.empty()) return s.BoardVariableMissing + " is not set";
  if (s.UseDoor32Sys) return "DOOR32.SYS names no board type";
  if (s.UseDoorSys) return "DOOR.SYS names no board type";
  return "No board type";
}

}  // namespace

std::vector<std::string> FeaturesOff() {
  const doorkit::DoorSession& s = doorkit::Session();
  const config::CallbackConfig& cfg = Door().Config;
  const std::string noBoard = NoBoardTypeReason(s);
  std::vector<std::string> off;
  if (cfg.CheckDuplicates && cfg.DupCheckUsersBbs && !UsersLayoutOfBoard(s.Bbs)) {
    // QuickBBS is a known board type, so the noBoard reason would be untrue for it.
    const std::string why = doorkit::IsQuickBbs(s.Bbs) ? "QuickBBS keeps its users elsewhere" : noBoard;
    off.push_back(why + ": no USERS.BBS duplicate check");
  }
  // The host drop-file modes set PostWithoutBbsType, so they still post without a board type and
  // get no entry here.
  if (cfg.MessageBoard != 0 && s.Bbs == doorkit::BbsType::kNone && !s.PostWithoutBbsType)
    off.push_back(noBoard + ": no notices posted");
  if (Door().NodeGiven && !s.BoardVariableMissing.empty()) off.push_back(noBoard + ": multi-node functions off");
  return off;
}

void LogFeaturesOff() {
  for (const std::string& text : FeaturesOff()) WriteLog(text);
}

}  // namespace door
