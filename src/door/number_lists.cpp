/*
 * Looks numbers up in text files of the program directory, reading a line at a time and stopping
 * at the first match, so the order of lines decides which entry wins. Results are copied into
 * strings and outlive the reader.
 */
#include "door/number_lists.h"

#include <algorithm>

#include "door/shared_append.h"
#include "doorkit/session.h"
#include "doorkit/strings.h"

namespace door {
namespace {

std::string InProgramDir(std::string_view name) { return doorkit::Session().ProgramDir + std::string(name); }

// The length test keeps line[1] in range. "1-555-123" splits into "1-" and "555-123", while
// "555-123" has a 5 in second place and stays whole.
bool HasDialPrefix(std::string_view line) { return line.size() >= 2 && line[1] == '-'; }

std::string_view ExchangeOf(std::string_view line) { return HasDialPrefix(line) ? line.substr(2) : line; }

}  // namespace

LocalExchange ParseLocalExchange(std::string_view line) {
  return {std::string(HasDialPrefix(line) ? line.substr(0, 2) : std::string_view()), std::string(ExchangeOf(line))};
}

std::optional<LocalExchange> FindLocalExchange(std::string_view head) {
  const platform::DosFile list = platform::DosFile::Open(InProgramDir(kLocalListName), platform::OpenMode::kRead);
  platform::TextLineReader reader(list);
  std::string_view line;
  while (reader.Next(line, kListLineMax))
    if (ExchangeOf(line) == head) return ParseLocalExchange(line);
  return std::nullopt;
}

std::optional<platform::DosFile> OpenNumberList(std::string_view name) {
  return platform::DosFile::TryOpen(InProgramDir(name), platform::OpenMode::kRead);
}

std::optional<std::string> FirstListedOf(const platform::DosFile& list, std::span<const std::string> numbers) {
  platform::TextLineReader reader(list);
  // This skip is a coarse filter; the loop below still compares whole lines.
  reader.SkipLinesWithout(numbers);  // a line equal to a number holds it
  std::string_view line;
  while (reader.Next(line, kListLineMax))
    if (std::find(numbers.begin(), numbers.end(), line) != numbers.end()) return std::string(line);
  return std::nullopt;
}

// Text past the first 20 characters is stored but plays no part in later lookups.
void AddToOkList(std::string_view line) { AppendShared(InProgramDir(kOkListName), doorkit::Cut(line, kOkLineMax)); }

}  // namespace door
