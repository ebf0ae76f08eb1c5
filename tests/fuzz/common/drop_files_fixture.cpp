/*
 * Splits text into lines by DOS rules, builds a caller record from a seed, stores and reloads it,
 * and checks the length of session fields. Writing and reading agree on one file name, appended
 * straight to dir, so dir must end in a slash. Failed checks leave as the exception that Require
 * throws.
 */
#include "common/drop_files_fixture.h"

#include <algorithm>

#include "common/fuzz_kit.h"
#include "doorkit/session.h"

namespace fuzzsupport {

using exitconv::ExitInfoRec;

std::vector<std::string> DosTextLines(std::string_view text) {
  // Without a ^Z find gives npos, and min turns that into the whole text. The same trick ends the
  // last line below.
  text = text.substr(0, std::min(text.find('\x1a'), text.size()));
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    // Characters past 255 are dropped; they do not start a new line.
    lines.emplace_back(text.substr(start, std::min<std::size_t>(end - start, 255)));
    // CR LF counts as one ending, so "a\r\n\r\nb" gives "a", an empty line and "b". An ending at
    // the very end adds no empty line.
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

ExitInfoRec SampleExitInfo(std::uint64_t seed) {
  ExitInfoRec rec;
  rec.Set(ExitInfoRec::kUserName, "John Smith");
  // The four numbers take 16 seed bits each, from the lowest up. The flag sets reuse bits 4 to 35,
  // so they vary along with the numbers.
  rec.Set(ExitInfoRec::kSecurityLevel, static_cast<std::uint16_t>(seed));
  rec.Set(ExitInfoRec::kTimeLimit, static_cast<std::uint16_t>(seed >> 16));
  rec.Set(ExitInfoRec::kTimeUsed, static_cast<std::int16_t>(seed >> 32));
  rec.Set(ExitInfoRec::kScreenLength, static_cast<std::uint16_t>(seed >> 48));
  for (int set = 0; set < 4; ++set) rec.Set(ExitInfoRec::FlagSet(set), static_cast<std::uint8_t>(seed >> (8 * set + 4)));
  rec.Set(ExitInfoRec::kSubDate, "12-31-93");
  return rec;
}

void WriteExitInfo(const std::string& dir, const ExitInfoRec& rec) { WriteFile(dir + "exitinfo.bbs", rec.Bytes()); }

ExitInfoRec ReadExitInfo(const std::string& dir) {
  const std::string bytes = ReadFile(dir + "exitinfo.bbs");
  // Checked first because FromBytes would accept a longer file.
  Require(bytes.size() == ExitInfoRec::kSize, "EXITINFO.BBS keeps its size");
  return ExitInfoRec::FromBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void RequireSessionWithinLimits() {
  const doorkit::DoorSession& s = doorkit::Session();
  Require(s.CallerName.size() <= 35, "CallerName within 35 characters");
  Require(s.CallerFirstName.size() <= 35, "CallerFirstName within 35 characters");
  Require(s.CallerLastName.size() <= 35, "CallerLastName within 35 characters");
  Require(s.SysopName.size() <= 35, "SysopName within 35 characters");
  Require(s.SysopFirstName.size() <= 35, "SysopFirstName within 35 characters");
  Require(s.SysopLastName.size() <= 35, "SysopLastName within 35 characters");
  Require(s.BaudText.size() <= 35, "BaudText within 35 characters");
  Require(s.BbsName.size() <= 255, "BbsName within 255 characters");
  Require(s.CallerLocation.size() <= 255, "CallerLocation within 255 characters");
  Require(s.AnsiGraphics <= 1, "AnsiGraphics is 0 or 1");
}

}  // namespace fuzzsupport
