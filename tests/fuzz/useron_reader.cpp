// USERON.BBS of any content in each bulletin board's layout: every record that is there is read
// within the limits of NodeInfo, the count of nodes is the count of whole records, and the node
// the caller is found on is the first one carrying the caller's name.
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "common/fuzz_kit.h"
#include "doorkit/node_status.h"
#include "doorkit/strings.h"

namespace {

using doorkit::BbsType;
using fuzzsupport::Require;

constexpr BbsType kBoards[] = {BbsType::kRemoteAccess200, BbsType::kRemoteAccess110, BbsType::kQuickBbs276,
                               BbsType::kQuickBbs275};

std::size_t RecordSize(BbsType bbs) {
  switch (bbs) {
    case BbsType::kRemoteAccess200: return 214;
    case BbsType::kRemoteAccess110: return 104;
    case BbsType::kQuickBbs276: return 113;
    default: return 66;
  }
}

void RequireWithinLimits(const doorkit::NodeInfo& info) {
  Require(info.Name.size() <= 35 && info.Handle.size() <= 35, "names within 35 characters");
  Require(info.City.size() <= 25, "city within 25 characters");
  Require(info.StatusText.size() <= 10, "status within 10 characters");
  Require(info.Line >= 0 && info.Line <= 255, "a record read holds a line of 0..255");
}

}  // namespace

// Input: one byte choosing the layout, one choosing the node whose name the caller has, then
// the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::InputBytes in(data, size);
  const BbsType bbs = kBoards[in.Byte() % 4];
  const std::uint8_t callerPick = in.Byte();
  const auto file = in.Rest();
  const std::string& dir = fuzzsupport::WorkDir();
  ::setenv("RA", dir.c_str(), 1);
  ::setenv("QUICK", dir.c_str(), 1);
  fuzzsupport::WriteFile(dir + "USERON.BBS", file);

  fuzzsupport::FuzzKit kit;
  kit.session.Bbs = bbs;
  kit.session.MultiNode = true;
  const std::size_t records = std::min<std::size_t>(255, file.size() / RecordSize(bbs));
  Require(doorkit::CountNodes() == records, "CountNodes counts the whole records");
  for (std::size_t node = 1; node <= records; ++node) RequireWithinLimits(doorkit::ReadNodeInfo(static_cast<std::uint8_t>(node)));
  if (records < 255) Require(doorkit::ReadNodeInfo(static_cast<std::uint8_t>(records + 1)).Line == -1, "no record past the end");

  // The caller has the name of one node (or of none, when the pick is past the records).
  const std::size_t pick = callerPick;
  kit.session.CallerName = pick >= 1 && pick <= records ? doorkit::ReadNodeInfo(static_cast<std::uint8_t>(pick)).Name : "Nobody At All";
  const std::string caller = doorkit::UpperStr(kit.session.CallerName);
  std::int16_t first = -1;
  for (std::size_t node = 1; node <= records && first == -1; ++node)
    if (doorkit::UpperStr(doorkit::ReadNodeInfo(static_cast<std::uint8_t>(node)).Name) == caller) first = static_cast<std::int16_t>(node);
  Require(doorkit::FindCallerNode() == first, "the caller is on the first node with the caller's name");
  const std::string node = std::to_string(first);
  const std::string onlineFile = doorkit::IsQuickBbs(bbs) ? "node0" + node + ".dat" : "node" + node + ".ra";
  Require(doorkit::OnlineMessageFileName(first).ends_with(onlineFile), "online-message names keep their whole path");
  return 0;
}
