#include "platform/process.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace platform {

std::string ProgramDirFromInvocation(std::string_view argv0) {
  std::string path(argv0);
  if (path.find('/') == std::string::npos) {
    std::error_code ignored;
    path = std::filesystem::read_symlink("/proc/self/exe", ignored).string();
  }
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "./";
  return path.substr(0, slash + 1);
}

std::string GetEnv(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace platform
