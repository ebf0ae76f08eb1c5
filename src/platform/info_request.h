#pragma once
// The switches that every program answers before it does anything else: --help, -h and --version.
// A bulletin board never passes them, so they never change what a door does for a caller.
#include <optional>
#include <string_view>

namespace platform {

enum class InfoRequest { kHelp, kVersion };

// The first --help, -h or --version among the arguments (without the program name).
std::optional<InfoRequest> FindInfoRequest(int argc, const char* const* argv);

// When the arguments ask for help or the version, writes the usage text or the version line to
// standard output and returns the exit code 0; otherwise returns nothing. Reads and writes no
// file and needs no terminal.
std::optional<int> AnswerInfoRequest(int argc, const char* const* argv, std::string_view usage,
                                     std::string_view version);

}  // namespace platform
