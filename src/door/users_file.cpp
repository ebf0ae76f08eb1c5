#include "door/users_file.h"

#include <algorithm>
#include <array>

#include "platform/ascii.h"

namespace door {
namespace {

// About a megabyte per read: few system calls, and the buffer stays small beside the file.
constexpr std::size_t kReadBlockBytes = 1 << 20;

bool IsOneOf(std::string_view phone, std::span<const std::string> numbers) {
  return std::find(numbers.begin(), numbers.end(), phone) != numbers.end();
}

// The numbers by length and last character. The numbers of one board mostly share their start, so
// these two settle nearly every phone of a record with one look into a table, before any compare.
class NumberKeys {
 public:
  explicit NumberKeys(std::span<const std::string> numbers) {
    for (const std::string& number : numbers)
      if (number.size() < kLengths) held_[number.size()][LastByte(number)] = true;
  }
  // False when no number can equal the phone.
  bool MayHold(std::string_view phone) const { return phone.size() < kLengths && held_[phone.size()][LastByte(phone)]; }

 private:
  // Longer than any phone field: such a number matches no record.
  static constexpr std::size_t kLengths = 16;
  static std::uint8_t LastByte(std::string_view text) { return text.empty() ? 0 : static_cast<std::uint8_t>(text.back()); }
  std::array<std::array<bool, 256>, kLengths> held_{};
};

}  // namespace

const UserRecordLayout& RecordLayoutOf(UsersLayout layout) {
  return layout == UsersLayout::kRemoteAccess200 ? kRemoteAccess200Users : kRemoteAccess111Users;
}

UsersFileReader::UsersFileReader(const platform::DosFile& file, const UserRecordLayout& layout)
    : file_(file), layout_(layout) {
  const std::size_t recordsPerBlock = std::max<std::size_t>(1, kReadBlockBytes / layout.recordSize);
  buffer_.resize(recordsPerBlock * layout.recordSize);
}

bool UsersFileReader::Fill() {
  const std::size_t bytes = file_.ReadSome(offset_, buffer_);
  // The bytes of a record cut short at the end of the file are left out, and the next read starts
  // at a record boundary whatever the bulletin board appends meanwhile.
  recordsInBuffer_ = bytes / layout_.recordSize;
  offset_ += static_cast<std::int64_t>(recordsInBuffer_ * layout_.recordSize);
  nextRecord_ = 0;
  return recordsInBuffer_ != 0;
}

std::optional<std::string> FindOtherUserWithNumber(const platform::DosFile& file, UsersLayout layout,
                                                   std::string_view callerName,
                                                   std::span<const std::string> numbers) {
  const NumberKeys keys(numbers);
  auto held = [&](std::string_view phone) { return keys.MayHold(phone) && IsOneOf(phone, numbers); };
  UsersFileReader reader(file, RecordLayoutOf(layout));
  UserRecordView user;
  while (reader.Next(user)) {
    if (!held(user.dataPhone) && !held(user.voicePhone)) continue;
    if (!platform::EqualNoCase(user.name, callerName)) return std::string(user.name);
  }
  return std::nullopt;
}

}  // namespace door
