#include "door/number_lists.h"

#include <algorithm>

#include "door/shared_append.h"
#include "doorkit/session.h"
#include "doorkit/strings.h"

namespace door {
namespace {

std::string InProgramDir(std::string_view name) { return doorkit::Session().ProgramDir + std::string(name); }

}  // namespace

LocalExchange ParseLocalExchange(std::string_view line) {
  if (line.size() >= 2 && line[1] == '-') return {std::string(line.substr(0, 2)), std::string(line.substr(2))};
  return {std::string(), std::string(line)};
}

std::optional<LocalExchange> FindLocalExchange(std::string_view head) {
  const platform::DosFile list = platform::DosFile::Open(InProgramDir(kLocalListName), platform::OpenMode::kRead);
  platform::TextLineReader reader(list);
  std::string line;
  while (reader.Next(line, kListLineMax)) {
    LocalExchange entry = ParseLocalExchange(line);
    if (entry.exchange == head) return entry;
  }
  return std::nullopt;
}

std::optional<platform::DosFile> OpenNumberList(std::string_view name) {
  return platform::DosFile::TryOpen(InProgramDir(name), platform::OpenMode::kRead);
}

std::optional<std::string> FirstListedOf(const platform::DosFile& list, std::span<const std::string> numbers) {
  platform::TextLineReader reader(list);
  std::string line;
  while (reader.Next(line, kListLineMax))
    if (std::find(numbers.begin(), numbers.end(), line) != numbers.end()) return line;
  return std::nullopt;
}

void AddToOkList(std::string_view line) { AppendShared(InProgramDir(kOkListName), doorkit::Cut(line, kOkLineMax)); }

}  // namespace door
