/*
 * Decides whether a directory can hold the door's files: the install directory is ruled out first,
 * then the system is asked for write and search permission. One function words the reason, the
 * other prints it with the way out.
 */
#include "door/program_dir_check.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace door {
namespace {

constexpr const char* kWayOut =
    "Start it through a symlink in its door directory, or name that directory in ZQ_DOORDIR.\n";

// Compares what the paths resolve to, so a symlink to the same directory matches; an error counts
// as different.
bool SameDirectory(const std::string& a, const std::string& b) {
  std::error_code ignored;
  return std::filesystem::equivalent(a, b, ignored);
}

}  // namespace

std::optional<std::string> ProgramDirProblem(const std::string& dir, const std::string& installDir) {
  if (!installDir.empty() && SameDirectory(dir, installDir))
    return "TELVER does not keep its files in " + dir + ", the directory it is installed in.";
  // The door writes with its effective ids, so those are the ones asked about.
  if (::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return std::nullopt;
  // Saved at once, since building the message could change errno.
  const int error = errno;
  return "TELVER cannot write in its program directory " + dir + " (" + std::strerror(error) + ").";
}

bool ProgramDirUsable(const std::string& dir, const std::string& installDir) {
  const std::optional<std::string> problem = ProgramDirProblem(dir, installDir);
  if (problem) std::fprintf(stderr, "%s\n%s", problem->c_str(), kWayOut);
  return !problem;
}

}  // namespace door
