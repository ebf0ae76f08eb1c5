#include "platform/info_request.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

std::optional<InfoRequest> Find(std::vector<const char*> args) {
  args.insert(args.begin(), "telver");
  return FindInfoRequest(static_cast<int>(args.size()), args.data());
}

// Only the exact switches count, wherever they stand; the first one decides. The door's own
// switches and anything a bulletin board passes are no request.
TEST(InfoRequest, ExactSwitchesAnywhereTheFirstDecides) {
  EXPECT_EQ(Find({"--help"}), InfoRequest::kHelp);
  EXPECT_EQ(Find({"-h"}), InfoRequest::kHelp);
  EXPECT_EQ(Find({"--version"}), InfoRequest::kVersion);
  EXPECT_EQ(Find({"/N3", "/DEBUG", "--version"}), InfoRequest::kVersion);
  EXPECT_EQ(Find({"--version", "--help"}), InfoRequest::kVersion);
  EXPECT_EQ(Find({"-h", "--version"}), InfoRequest::kHelp);
  for (const char* other : {"/N3", "/H", "-H", "--HELP", "--help=all", "-help", "--ver", "/?", ""})
    EXPECT_EQ(Find({other}), std::nullopt) << other;
  EXPECT_EQ(Find({}), std::nullopt);
}

}  // namespace
}  // namespace platform
