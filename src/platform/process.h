#pragma once
// The program's own path, its environment, and the signals that end it.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The directory of the program as it was invoked, with a trailing "/": the directory part of
// argv[0] when it names a path (so a symlink in a door directory makes that directory the program
// directory), else the directory of /proc/self/exe.
std::string ProgramDirFromInvocation(std::string_view argv0);

// An environment variable, or empty when unset.
std::string GetEnv(std::string_view name);

}  // namespace platform
