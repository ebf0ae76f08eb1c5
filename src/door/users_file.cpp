#include "door/users_file.h"

#include <algorithm>
#include <array>

#include "platform/ascii.h"

namespace door {
namespace {

// Few system calls, and a block small enough to stay in the processor's cache between the read
// that fills it and the scan over its records; a zeroed megabyte also cost the start of every check
// 256 page faults.
constexpr std::size_t kReadBlockBytes = 128 << 10;

// The characters of a counted string in a record, its length byte clamped to the field.
std::string_view CountedView(const std::uint8_t* record, platform::StringField field) {
  const std::size_t length = std::min<std::size_t>(record[field.offset], field.max);
  return {reinterpret_cast<const char*>(record + field.offset + 1), length};
}

bool IsOneOf(std::string_view phone, std::span<const std::string> numbers) {
  return std::find(numbers.begin(), numbers.end(), phone) != numbers.end();
}

// The numbers by length and last character. The numbers of one board mostly share their start, so
// these two settle nearly every phone of a record with one look into a table, before any compare.
class NumberKeys {
 public:
  explicit NumberKeys(std::span<const std::string> numbers) {
    for (const std::string& number : numbers) {
      if (number.size() >= kLengths) continue;
      held_[number.size()][number.empty() ? 0 : static_cast<std::uint8_t>(number.back())] = true;
    }
  }
  // False when no number can equal the phone in the field of the record.
  bool MayHold(const std::uint8_t* record, platform::StringField field) const {
    const std::size_t length = std::min<std::size_t>(record[field.offset], field.max);
    // The last character, or for an empty phone its length byte, which is then 0 as well.
    return held_[length][record[field.offset + length]];
  }
  // Longer than any phone field: a longer number matches no record.
  static constexpr std::size_t kLengths = 16;

 private:
  std::array<std::array<bool, 256>, kLengths> held_{};
};

static_assert(kRemoteAccess200Users.dataPhone.max < NumberKeys::kLengths &&
              kRemoteAccess200Users.voicePhone.max < NumberKeys::kLengths &&
              kRemoteAccess111Users.dataPhone.max < NumberKeys::kLengths &&
              kRemoteAccess111Users.voicePhone.max < NumberKeys::kLengths);

}  // namespace

std::optional<UsersLayout> UsersLayoutOfBoard(doorkit::BbsType board) {
  switch (board) {
    case doorkit::BbsType::kRemoteAccess200: return UsersLayout::kRemoteAccess200;
    case doorkit::BbsType::kRemoteAccess110: return UsersLayout::kRemoteAccess111;
    default: return std::nullopt;
  }
}

const UserRecordLayout& RecordLayoutOf(UsersLayout layout) {
  return layout == UsersLayout::kRemoteAccess200 ? kRemoteAccess200Users : kRemoteAccess111Users;
}

UsersFileReader::UsersFileReader(const platform::DosFile& file, const UserRecordLayout& layout)
    : file_(file), recordSize_(layout.recordSize) {
  const std::size_t recordsPerBlock = std::max<std::size_t>(1, kReadBlockBytes / recordSize_);
  buffer_.resize(recordsPerBlock * recordSize_);
}

std::span<const std::uint8_t> UsersFileReader::NextBlock() {
  const std::size_t bytes = file_.ReadSome(offset_, buffer_);
  // The bytes of a record cut short at the end of the file are left out, and the next read starts
  // at a record boundary whatever the bulletin board appends meanwhile.
  const std::size_t whole = bytes - bytes % recordSize_;
  offset_ += static_cast<std::int64_t>(whole);
  return std::span<const std::uint8_t>(buffer_).first(whole);
}

std::optional<std::string> FindOtherUserWithNumber(const platform::DosFile& file, UsersLayout layout,
                                                   std::string_view callerName,
                                                   std::span<const std::string> numbers) {
  const NumberKeys keys(numbers);
  // A copy, so that the offsets stay in registers through the scan of a block.
  const UserRecordLayout fields = RecordLayoutOf(layout);
  UsersFileReader reader(file, fields);
  for (std::span<const std::uint8_t> block = reader.NextBlock(); !block.empty(); block = reader.NextBlock()) {
    for (const std::uint8_t* record = block.data(); record != block.data() + block.size(); record += fields.recordSize) {
      // Both keys, then one branch: about one phone in ten passes, at no foreseeable record.
      const bool dataMayMatch = keys.MayHold(record, fields.dataPhone);
      const bool voiceMayMatch = keys.MayHold(record, fields.voicePhone);
      if (!(dataMayMatch | voiceMayMatch)) continue;
      if (!IsOneOf(CountedView(record, fields.dataPhone), numbers) &&
          !IsOneOf(CountedView(record, fields.voicePhone), numbers))
        continue;
      const std::string_view name = CountedView(record, fields.name);
      if (!platform::EqualNoCase(name, callerName)) return std::string(name);
    }
  }
  return std::nullopt;
}

}  // namespace door
