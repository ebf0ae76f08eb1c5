#include "door/users_file.h"

#include <algorithm>

#include "doorkit/strings.h"

namespace door {
namespace {

// About a megabyte per read: few system calls, and the buffer stays small beside the file.
constexpr std::size_t kReadBlockBytes = 1 << 20;

// The characters of a counted string in a record, its length byte clamped to the field.
std::string_view CountedView(const std::uint8_t* record, exitconv::StringField field) {
  const std::size_t length = std::min<std::size_t>(record[field.offset], field.max);
  return {reinterpret_cast<const char*>(record + field.offset + 1), length};
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return doorkit::UpCase(x) == doorkit::UpCase(y);
         });
}

// Length and last character first: the numbers of one board mostly share their start, so these
// settle nearly every record before a full compare.
bool IsOneOf(std::string_view phone, std::span<const std::string> numbers) {
  for (const std::string& number : numbers)
    if (number.size() == phone.size() && (phone.empty() || number.back() == phone.back()) && number == phone) return true;
  return false;
}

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

bool UsersFileReader::Next(UserRecordView& record) {
  if (nextRecord_ == recordsInBuffer_ && !Fill()) return false;
  const std::uint8_t* raw = buffer_.data() + nextRecord_ * layout_.recordSize;
  ++nextRecord_;
  record = {CountedView(raw, layout_.name), CountedView(raw, layout_.dataPhone), CountedView(raw, layout_.voicePhone)};
  return true;
}

std::optional<std::string> FindOtherUserWithNumber(const platform::DosFile& file, UsersLayout layout,
                                                   std::string_view callerName,
                                                   std::span<const std::string> numbers) {
  UsersFileReader reader(file, RecordLayoutOf(layout));
  UserRecordView user;
  while (reader.Next(user)) {
    if (!IsOneOf(user.dataPhone, numbers) && !IsOneOf(user.voicePhone, numbers)) continue;
    if (!SameNameIgnoringCase(user.name, callerName)) return std::string(user.name);
  }
  return std::nullopt;
}

}  // namespace door
