#include "door/command_line.h"

#include <algorithm>
#include <optional>

#include "door/door_state.h"
#include "door/host_drop_files.h"
#include "doorkit/session.h"
#include "doorkit/strings.h"

namespace door {
namespace {

// The node of a "/N" argument: the characters after "/N", cut to 2, a single one with a "0" in
// front. The node names the door's files, so only digits are taken; anything else is no node.
std::optional<std::string> NodeFrom(const std::string& arg) {
  std::string node = doorkit::Cut(std::string_view(arg).substr(2), 2);
  const bool digits = !node.empty() && std::all_of(node.begin(), node.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits) return std::nullopt;
  if (node.size() == 1) node.insert(node.begin(), '0');
  return node;
}

}  // namespace

void ParseCommandLine(const std::vector<std::string>& args) {
  DoorState& door = Door();
  doorkit::DoorSession& session = doorkit::Session();
  for (const std::string& raw : args) {
    const std::string arg = doorkit::UpperStr(raw);
    // The whole switches first: /NOAC also begins with "/N".
    if (arg == "/DEBUG") {
      door.DebugSwitch = true;
      session.DebugEnabled = true;
    } else if (arg == "/L") {
      door.LocalSwitch = true;
    } else if (arg == "/NOAC") {
      door.NoAreaCodeSwitch = true;
    } else if (arg == kDoorSysSwitch) {
      UseDoorSysMode();
    } else if (arg == kDoor32Switch) {
      UseDoor32Mode();
    } else if (arg.starts_with("/N")) {
      if (const auto node = NodeFrom(arg)) {
        session.NodeText = *node;
        session.MultiNode = true;
        door.NodeGiven = true;
      }
    }
  }
}

}  // namespace door
