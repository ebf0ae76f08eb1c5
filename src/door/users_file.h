#pragma once
// The bulletin board's user file USERS.BBS as the door reads it: a sequence of fixed-size records
// in one of two layouts, of which the door uses only the user's name and two phone numbers.
//
// RemoteAccess 2.00, 1016-byte records      RemoteAccess 1.11, 158-byte records
// Offset  Width  Field                      Offset  Width  Field
//      0     36  Name (s35)                      0     36  Name (s35)
//    387     16  DataPhone (s15)                78     13  DataPhone (s12)
//    403     16  VoicePhone (s15)               91     13  VoicePhone (s12)
//
// sN: counted string of at most N characters. The other bytes of a record are not read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "doorkit/session.h"
#include "platform/byte_record.h"
#include "platform/files.h"

namespace door {

enum class UsersLayout { kRemoteAccess200, kRemoteAccess111 };

// The layout of the user file of the board that wrote the drop files; nothing for a board whose
// users are in a file the door does not read (QuickBBS) and when no board type is known.
std::optional<UsersLayout> UsersLayoutOfBoard(doorkit::BbsType board);

struct UserRecordLayout {
  std::size_t recordSize;
  platform::StringField name;
  platform::StringField dataPhone;
  platform::StringField voicePhone;
};

inline constexpr UserRecordLayout kRemoteAccess200Users{1016, {0, 35}, {387, 15}, {403, 15}};
inline constexpr UserRecordLayout kRemoteAccess111Users{158, {0, 35}, {78, 12}, {91, 12}};

const UserRecordLayout& RecordLayoutOf(UsersLayout layout);

// Reads the records of an open user file in file order, a block of many records per read, since a
// user file of a large board holds a hundred thousand of them. A last record cut short (a file
// whose size is not a multiple of the record size) is not a record and is not read.
class UsersFileReader {
 public:
  UsersFileReader(const platform::DosFile& file, const UserRecordLayout& layout);
  // The next records, whole ones one after the other; empty at the end of the file. The bytes are
  // the reader's buffer: valid until the next call.
  std::span<const std::uint8_t> NextBlock();

 private:
  const platform::DosFile& file_;
  std::size_t recordSize_;
  platform::Bytes buffer_;
  std::int64_t offset_ = 0;
};

// The name of the first user, in file order, who is not callerName (names compared without regard
// to case) and whose data or voice phone equals one of numbers exactly.
std::optional<std::string> FindOtherUserWithNumber(const platform::DosFile& file, UsersLayout layout,
                                                   std::string_view callerName,
                                                   std::span<const std::string> numbers);

}  // namespace door
