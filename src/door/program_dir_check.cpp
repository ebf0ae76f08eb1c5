/*
 * Tests dir against the install directory first, then asks the system for write access; each
 * refusal prints its own reason followed by the shared hint.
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

bool SameDirectory(const std::string& a, const std::string& b) {
  // With an error code passed in, a path that cannot be examined yields false instead of an
  // exception, so it counts as different.
  std::error_code ignored;
  return std::filesystem::equivalent(a, b, ignored);
}

}  // namespace

bool ProgramDirUsable(const std::string& dir, const std::string& installDir) {
  if (!installDir.empty() && SameDirectory(dir, installDir)) {
    std::fprintf(stderr, "TELVER does not keep its files in %s, the directory it is installed in.\n%s", dir.c_str(),
                 kWayOut);
    return false;
  }
  // The door writes with its effective ids, so those are the ones asked about.
  if (::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return true;
  // Saved at once, because later library calls may overwrite errno before the message is built.
  const int error = errno;
  std::fprintf(stderr, "TELVER cannot write in its program directory %s (%s).\n%s", dir.c_str(), std::strerror(error),
               kWayOut);
  return false;
}

}  // namespace door
