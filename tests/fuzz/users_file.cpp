// USERS.BBS of any content in both layouts: the duplicate search, which reads many records at a
// time, finds the same user as a plain walk over the records one by one: the first one, in file
// order, who is not the caller and has one of the numbers as data or voice phone.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/fuzz_kit.h"
#include "door/users_file.h"
#include "doorkit/strings.h"
#include "platform/byte_record.h"

namespace {

using fuzzsupport::Require;

std::optional<std::string> OneByOne(std::span<const std::uint8_t> file, const door::UserRecordLayout& layout,
                                    const std::string& caller, const std::vector<std::string>& numbers) {
  for (std::size_t at = 0; at + layout.recordSize <= file.size(); at += layout.recordSize) {
    const platform::ByteReader record(file.subspan(at, layout.recordSize));
    const auto listed = [&](const std::string& phone) { return std::find(numbers.begin(), numbers.end(), phone) != numbers.end(); };
    if (!listed(record.Get(layout.dataPhone)) && !listed(record.Get(layout.voicePhone))) continue;
    const std::string name = record.Get(layout.name);
    if (doorkit::UpperStr(name) != doorkit::UpperStr(caller)) return name;
  }
  return std::nullopt;
}

}  // namespace

// Input: one byte choosing the layout, the caller's name and two numbers, each a length byte and
// its bytes; the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::InputBytes in(data, size);
  const door::UsersLayout layout = in.Byte() % 2 ? door::UsersLayout::kRemoteAccess111 : door::UsersLayout::kRemoteAccess200;
  const std::string caller(fuzzsupport::AsText(in.Take(in.Byte() % 40)));
  std::vector<std::string> numbers(2);
  for (std::string& number : numbers) number = std::string(fuzzsupport::AsText(in.Take(in.Byte() % 20)));
  const auto file = in.Rest();
  const std::string path = fuzzsupport::WorkDir() + "USERS.BBS";
  fuzzsupport::WriteFile(path, file);

  const platform::DosFile users = platform::DosFile::Open(path, platform::OpenMode::kRead);
  Require(door::FindOtherUserWithNumber(users, layout, caller, numbers) == OneByOne(file, door::RecordLayoutOf(layout), caller, numbers),
          "the duplicate search finds the first other user with the number");
  return 0;
}
