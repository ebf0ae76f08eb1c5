#include "platform/info_request.h"

#include <cstdio>
#include <string>

#include "platform/run_error.h"

namespace platform {
namespace {
constexpr int kOutputLostExit = 1;  // the text did not reach standard output
}  // namespace

std::optional<InfoRequest> FindInfoRequest(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") return InfoRequest::kHelp;
    if (arg == "--version") return InfoRequest::kVersion;
  }
  return std::nullopt;
}

std::optional<int> AnswerInfoRequest(int argc, const char* const* argv, std::string_view usage,
                                     std::string_view version) {
  const std::optional<InfoRequest> request = FindInfoRequest(argc, argv);
  if (!request) return std::nullopt;
  const std::string text = std::string(*request == InfoRequest::kHelp ? usage : version) + "\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
  // A full disk or a closed pipe is told by the exit code, as cat and ls do.
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? kNormalExit : kOutputLostExit;
}

}  // namespace platform
