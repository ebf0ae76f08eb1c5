#include "support/long_folder.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace testsupport {

std::string MakeFolderOfLength(const std::string& base, std::size_t length) {
  constexpr std::size_t kMaxFolder = 200;
  const std::string first = "Sysop's D\xC3\xAFr/";
  if (base.size() + first.size() > length) throw std::invalid_argument("no room for the folder's name");
  std::string path = base + first;
  std::filesystem::create_directory(path);
  // Each further folder is "caf\xE9" and padding, with its "/"; a remainder too short for the
  // Latin-1 name is padding alone. A folder needs two bytes at least (a name and its "/").
  while (path.size() < length) {
    const std::size_t remaining = length - path.size();
    if (remaining == 1) throw std::invalid_argument("a one-byte rest makes no folder");
    std::size_t room = std::min(remaining, kMaxFolder + 1);
    if (remaining - room == 1) --room;
    std::string folder = room >= 6 ? "caf\xE9" : "";
    folder += std::string(room - 1 - folder.size(), 'x') + "/";
    path += folder;
    std::filesystem::create_directory(path);
  }
  return path;
}

}  // namespace testsupport
