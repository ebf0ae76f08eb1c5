// The door's number lists of any content: a list check finds the first line whose first 20
// characters equal one of the numbers, the local exchanges are matched the same way with their
// dial prefixes taken apart, and a number appended to TELVER.OK is found there afterwards, also
// behind a stray ^Z.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/drop_files_fixture.h"
#include "common/fuzz_kit.h"
#include "door/number_lists.h"

namespace {

using fuzzsupport::Require;

// Line by line as the door's lists are compared: the first 20 characters of each line.
std::vector<std::string> ListLines(std::string_view text) {
  std::vector<std::string> lines = fuzzsupport::DosTextLines(text);
  for (std::string& line : lines) line.resize(std::min(line.size(), door::kListLineMax));
  return lines;
}

std::optional<std::string> FirstListed(const std::vector<std::string>& lines, const std::vector<std::string>& numbers) {
  for (const std::string& line : lines)
    if (std::find(numbers.begin(), numbers.end(), line) != numbers.end()) return line;
  return std::nullopt;
}

bool HoldsLineEnd(std::string_view text) { return text.find_first_of("\r\n\x1a") != std::string_view::npos; }

}  // namespace

// Input: a count of numbers (1..3), each a length byte and its bytes; the rest is the list.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::InputBytes in(data, size);
  std::vector<std::string> numbers(1 + in.Byte() % 3);
  for (std::string& number : numbers) number = std::string(fuzzsupport::AsText(in.Take(in.Byte() % 32)));
  const std::string list(fuzzsupport::AsText(in.Rest()));
  const std::vector<std::string> lines = ListLines(list);
  const std::string& dir = fuzzsupport::WorkDir();
  fuzzsupport::FuzzKit kit;
  for (const std::string_view name : {door::kLocalListName, door::kOkListName})
    fuzzsupport::WriteFile(dir + std::string(name), std::span(reinterpret_cast<const std::uint8_t*>(list.data()), list.size()));

  std::optional<platform::DosFile> ok = door::OpenNumberList(door::kOkListName);
  Require(ok.has_value(), "a list that is there opens");
  Require(door::FirstListedOf(*ok, numbers) == FirstListed(lines, numbers), "the first listed number is found");
  ok.reset();

  std::optional<door::LocalExchange> expected;
  for (const std::string& line : lines) {
    const door::LocalExchange entry = door::ParseLocalExchange(line);
    Require(entry.dialPrefix + entry.exchange == line && (entry.dialPrefix.empty() || entry.dialPrefix.size() == 2),
            "an exchange line is its dial prefix and its exchange");
    if (!expected && entry.exchange == numbers.front()) expected = entry;
  }
  const std::optional<door::LocalExchange> found = door::FindLocalExchange(numbers.front());
  Require(found.has_value() == expected.has_value(), "the local exchange is found when listed");
  if (found) Require(found->dialPrefix == expected->dialPrefix && found->exchange == expected->exchange, "the first entry wins");

  // Appended to a list of any content, a number is there to be found: at the end, or, where a ^Z
  // ends the text before the file's last byte, just before that ^Z with everything else kept.
  const std::string& number = numbers.front();
  if (HoldsLineEnd(number) || number.size() > door::kListLineMax) return 0;
  door::AddToOkList(number);
  ok = door::OpenNumberList(door::kOkListName);
  Require(door::FirstListedOf(*ok, std::vector{number}).has_value(), "a number added to TELVER.OK is found there");
  const std::size_t endOfText = list.find('\x1a');
  if (endOfText != std::string::npos && endOfText + 1 < list.size()) {
    const std::string now = fuzzsupport::ReadFile(dir + std::string(door::kOkListName));
    Require(now.starts_with(list.substr(0, endOfText)) && now.ends_with(list.substr(endOfText)) &&
                now.size() <= list.size() + number.size() + 4,
            "only the new line goes in before the ^Z");
  }
  return 0;
}
