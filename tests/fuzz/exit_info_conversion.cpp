// EXITINFO.BBS in an older layout, converted in, changed as the door changes a caller, and
// converted back over the saved copy. The round trip must keep what the door did not change:
// every byte the conversion back never writes comes back as the bulletin board wrote it, and
// the record read from the result is the door's record, field for field.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/fuzz_kit.h"
#include "exitconv/exit_info_layout.h"

namespace {

using exitconv::ExitInfoLayout;
using exitconv::ExitInfoRec;
using fuzzsupport::Require;

// Offsets of a layout that the conversion back can write at all: those that differ from the
// saved copy for some current record, over saved copies and current records of all zeros and
// all ones. Every other byte must come back unchanged whatever the records hold.
std::vector<bool> WritableBytes(ExitInfoLayout layout) {
  const std::size_t size = exitconv::RecordSize(layout);
  std::vector<bool> writable(size, false);
  for (std::uint8_t savedFill : {0x00, 0xFF}) {
    const platform::Bytes saved(size, savedFill);
    for (std::uint8_t currentFill : {0x00, 0xFF}) {
      const platform::Bytes fill(ExitInfoRec::kSize, currentFill);
      const platform::Bytes out = exitconv::ConvertFromExitInfo(layout, saved, ExitInfoRec::FromBytes(fill));
      for (std::size_t i = 0; i < size; ++i) writable[i] = writable[i] || out[i] != saved[i];
    }
  }
  return writable;
}

const std::vector<bool>& Writable(ExitInfoLayout layout) {
  static const std::array<std::vector<bool>, 3> masks = {WritableBytes(exitconv::kOlderLayouts[0]),
                                                         WritableBytes(exitconv::kOlderLayouts[1]),
                                                         WritableBytes(exitconv::kOlderLayouts[2])};
  for (std::size_t i = 0; i < masks.size(); ++i)
    if (exitconv::kOlderLayouts[i] == layout) return masks[i];
  return masks[0];
}

// The changes the door makes to a caller's record, each present or not.
struct DoorChanges {
  explicit DoorChanges(fuzzsupport::InputBytes& in)
      : which(in.Byte()), security(in.Word()), timeLimit(in.Word()), timeUsed(static_cast<std::int16_t>(in.Word())) {
    for (std::uint8_t& set : flags) set = in.Byte();
    const auto date = in.Take(8);
    subDate.assign(date.begin(), date.end());
  }
  // Applies the chosen changes; SubDate only where the layout keeps one.
  void ApplyTo(ExitInfoRec& rec, bool layoutHasSubDate) const {
    if (which & 1) rec.Set(ExitInfoRec::kSecurityLevel, security);
    if (which & 2) rec.Set(ExitInfoRec::kTimeLimit, timeLimit);
    if (which & 4) rec.Set(ExitInfoRec::kTimeUsed, timeUsed);
    if (which & 8)
      for (int set = 0; set < 4; ++set) rec.Set(ExitInfoRec::FlagSet(set), flags[static_cast<std::size_t>(set)]);
    if ((which & 16) && layoutHasSubDate) rec.Set(ExitInfoRec::kSubDate, subDate);
  }

  std::uint8_t which;
  std::uint16_t security;
  std::uint16_t timeLimit;
  std::int16_t timeUsed;
  std::array<std::uint8_t, 4> flags{};
  std::string subDate;
};

}  // namespace

// Input: one byte choosing the layout, the saved record (padded with zeros to its size), then
// the door's changes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::InputBytes in(data, size);
  const ExitInfoLayout layout = exitconv::kOlderLayouts[in.Byte() % 3];
  const std::size_t recordSize = exitconv::RecordSize(layout);
  const auto record = in.Take(recordSize);
  platform::Bytes saved(record.begin(), record.end());
  saved.resize(recordSize, 0);
  const DoorChanges changes(in);
  const bool hasSubDate = layout == ExitInfoLayout::kRemoteAccess110;

  const ExitInfoRec converted = exitconv::ConvertToExitInfo(layout, saved);
  ExitInfoRec current = converted;
  changes.ApplyTo(current, hasSubDate);
  const platform::Bytes back = exitconv::ConvertFromExitInfo(layout, saved, current);
  Require(back.size() == recordSize, "the record goes back in its own size");

  const std::vector<bool>& writable = Writable(layout);
  for (std::size_t i = 0; i < recordSize; ++i)
    if (!writable[i] && back[i] != saved[i])
      Require(false, "bytes the conversion never writes come back unchanged (offset " + std::to_string(i) + ")");

  // Read in again, the result is the door's record: its changes, and the rest as first read.
  ExitInfoRec expected = converted;
  changes.ApplyTo(expected, hasSubDate);
  if (hasSubDate) {
    // A record read in holds zeros behind a string's length; the door's write left them.
    const std::string subDate = expected.Get(ExitInfoRec::kSubDate);
    expected.Set(ExitInfoRec::kSubDate, std::string(ExitInfoRec::kSubDate.max, '\0'));
    expected.Set(ExitInfoRec::kSubDate, subDate);
  }
  const ExitInfoRec readBack = exitconv::ConvertToExitInfo(layout, back);
  for (std::size_t i = 0; i < ExitInfoRec::kSize; ++i)
    if (readBack.Bytes()[i] != expected.Bytes()[i])
      Require(false, "the record read back is the door's record (offset " + std::to_string(i) + ")");

  // Converted back once more without a change, the file stays as it is.
  const platform::Bytes unchanged = exitconv::ConvertFromExitInfo(layout, back, exitconv::ConvertToExitInfo(layout, back));
  Require(unchanged == back, "a second round trip without changes changes nothing");
  return 0;
}
