// Stand-in until the kit's start-up lands.
#include "doorkit/environment.h"

#include "doorkit/strings.h"
#include "platform/files.h"
#include "platform/run_error.h"

namespace doorkit {

void GetEnvironment() {}
void InitZQDoor() {}
std::string GetSysDir() { return ".\\"; }
std::string NormalizeDir(std::string_view path) {
  std::string dir(path);
  if (!dir.empty() && dir.back() == '\\') dir.pop_back();
  if (!dir.empty() && !platform::DirectoryExists(dir)) DirChangeError(dir);
  return dir + "\\";
}
void DirChangeError(std::string_view) { platform::Halt(6); }

}  // namespace doorkit
