/*
 * Splits a drop file into lines that each keep their own line end, plus an untouched tail from the
 * first Ctrl-Z on, so lines nobody sets are written back byte for byte. Read hands the bytes to
 * FromText, Line and SetLine count from 1, and Write stores what Content joins together. The date
 * functions share one splitter and differ in the format they produce.
 */
#include "doorkit/door_sys.h"

#include <algorithm>
#include <cctype>

#include "doorkit/strings.h"
#include "platform/files.h"
#include "platform/key_codes.h"
#include "platform/run_error.h"

namespace doorkit {
namespace {

constexpr int kCenturyPivot = 80;  // two-digit years below it are in the 2000s

struct DateParts {
  std::string month, day, year;
  char separator = '/';
};

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Month, day and year of a date written with one separator between digit groups of 2, 2 and 2 or 4.
bool SplitDate(std::string_view text, DateParts& parts) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // With the length settled at 8 or 10, the indexes 2 and 5 below are in range. parts is
  // overwritten before the digits are checked, so it counts only when true is returned.
  if (text.size() != 8 && text.size() != 10) return false;
  const char separator = text[2];
  if (std::isdigit(static_cast<unsigned char>(separator)) || text[5] != separator) return false;
  parts = {std::string(text.substr(0, 2)), std::string(text.substr(3, 2)), std::string(text.substr(6)), separator};
  return AllDigits(parts.month) && AllDigits(parts.day) && AllDigits(parts.year);
}

}  // namespace

// "COM1:" gives kGap, "COM1" gives kRemoteAccess200, and anything else, an empty line included,
// kRemoteAccess111.
DoorSysStyle StyleOf(const std::string& firstLine) {
  if (firstLine.size() >= 5 && firstLine[4] == ':') return DoorSysStyle::kGap;
  if (firstLine.size() == 4 && firstLine.starts_with("COM")) return DoorSysStyle::kRemoteAccess200;
  return DoorSysStyle::kRemoteAccess111;
}

DoorSysFile DoorSysFile::Read(std::string_view name) {
  platform::EntryKind kind{};
  const auto opened = platform::DosFile::OpenRegular(name, platform::OpenMode::kRead, &kind);
  if (!opened) {
    const int error = kind == platform::EntryKind::kMissing ? platform::rte::kFileNotFound : platform::rte::kAccessDenied;
    // Must not return: opened is dereferenced right after this block.
    platform::RaiseRunTimeError(error, std::string(name) + " is " + platform::EntryKindText(kind));
  }
  const platform::Bytes bytes = opened->ReadAll();
  return FromText(std::string(bytes.begin(), bytes.end()));
}

DoorSysFile DoorSysFile::FromText(std::string_view content) {
  DoorSysFile file;
  const std::size_t textEnd = std::min(content.find(platform::ascii::kCtrlZ), content.size());
  file.rest_ = content.substr(textEnd);
  std::size_t pos = 0;
  while (pos < textEnd) {
    // The clamp keeps a line break inside the tail from being taken. "A", CR LF, LF, "B" becomes
    // three lines: "A", an empty one and "B" without a line end.
    const std::size_t stop = std::min(content.find_first_of("\r\n", pos), textEnd);
    TextLine line{std::string(content.substr(pos, stop - pos)), ""};
    pos = stop;
    if (pos < textEnd && content[pos] == '\r') line.end += content[pos++];
    if (pos < textEnd && content[pos] == '\n') line.end += content[pos++];
    file.lines_.push_back(std::move(line));
  }
  return file;
}

std::string DoorSysFile::Line(int n) const {
  if (n < 1 || n > LineCount()) return {};
  return Cut(lines_[static_cast<std::size_t>(n - 1)].text, kMaxString);
}

bool DoorSysFile::SetLine(int n, std::string_view text) {
  if (n < 1 || n > LineCount()) return false;
  // Only the text changes; the line keeps its end.
  lines_[static_cast<std::size_t>(n - 1)].text = text;
  return true;
}

std::string DoorSysFile::Content() const {
  std::string content;
  for (const TextLine& line : lines_) content += line.text + line.end;
  return content + rest_;
}

TextShape DoorSysFile::Shape() const {
  TextShape shape;
  shape.lines = LineCount();
  if (!lines_.empty()) shape.lastLineEnd = lines_.back().end;
  shape.tailBytes = rest_.size();
  shape.size = Content().size();
  return shape;
}

void DoorSysFile::Write(std::string_view name) const { platform::ReplaceFileAtomically(name, Content()); }

// An existing "01/31/1999" turns "02-05-24" into "02/05/2024". A date that does not split is
// returned unchanged; an unusable existing one means slashes and a two-digit year.
std::string DateInFormatOf(std::string_view existing, std::string_view date) {
  DateParts format;
  const bool hasFormat = SplitDate(existing, format);
  DateParts value;
  if (!SplitDate(date, value)) return std::string(date);
  std::string year = value.year.substr(value.year.size() - 2);
  // 79 becomes 2079 and 80 becomes 1980; stoi sees digits only, as SplitDate accepted the year.
  if (hasFormat && format.year.size() == 4) year = (std::stoi(year) < kCenturyPivot ? "20" : "19") + year;
  const char separator = hasFormat ? format.separator : '/';
  return value.month + separator + value.day + separator + year;
}

std::string DateAsMmDdYy(std::string_view text) {
  DateParts parts;
  if (!SplitDate(text, parts)) return {};
  return parts.month + "-" + parts.day + "-" + parts.year.substr(parts.year.size() - 2);
}

}  // namespace doorkit
