#pragma once
// The door's number lists, text files in its program directory of which only the first 20
// characters of each line count, compared exactly (same characters, same case, same length):
//   TELVER.LOC  the sysop's local exchanges, "AAA-EEE", or "P-AAA-EEE" with a two-character dial
//               prefix "P-" that the number gets in front when it matches;
//   TELVER.OK   numbers already called back, appended by the door;
//   TELVER.BAD  numbers the sysop barred, one a line.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace door {

inline constexpr std::size_t kListLineMax = 20;
inline constexpr std::size_t kOkLineMax = 80;
inline constexpr std::string_view kLocalListName = "TELVER.LOC";
inline constexpr std::string_view kOkListName = "TELVER.OK";
inline constexpr std::string_view kBadListName = "TELVER.BAD";

// A TELVER.LOC line: a second character "-" marks a two-character dial prefix before the exchange.
struct LocalExchange {
  std::string dialPrefix;  // empty, or the line's first two characters
  std::string exchange;
};
LocalExchange ParseLocalExchange(std::string_view line);

// The first TELVER.LOC entry whose exchange equals head. A missing TELVER.LOC (which the entry
// checks require) is a run-time fault.
std::optional<LocalExchange> FindLocalExchange(std::string_view head);

// A list of the program directory opened for reading, or nothing when it cannot be opened: a
// missing TELVER.OK or TELVER.BAD means no check.
std::optional<platform::DosFile> OpenNumberList(std::string_view name);

// The first line of the list (its first 20 characters) that equals one of numbers.
std::optional<std::string> FirstListedOf(const platform::DosFile& list, std::span<const std::string> numbers);

// Appends line (cut to 80 characters) to TELVER.OK, shared with the other nodes.
void AddToOkList(std::string_view line);

}  // namespace door
