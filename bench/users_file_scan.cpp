// Measures the duplicate-number check through a user file of 100,000 and of 1,000,000 records of
// each USERS.BBS layout, none of them holding the number, so every record is read: a process that
// does the door's whole check against `cat` of the same file into /dev/null (the cost of just
// reading the bytes), in pairs, with the file in the page cache.
#include <fstream>
#include <string>
#include <string_view>

#include "bench_support.h"
#include "door/users_file.h"
#include "platform/byte_record.h"
#include "platform/files.h"

namespace {

void WriteUsersFile(const std::string& path, const door::UserRecordLayout& layout, int records) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  platform::Bytes record(layout.recordSize, 0);
  for (int i = 0; i < records; ++i) {
    platform::ByteWriter writer(record);
    writer.Set(layout.name, "User Number " + std::to_string(i));
    writer.Set(layout.dataPhone, "313-555-" + std::to_string(1000 + i % 9000));
    writer.Set(layout.voicePhone, "313-556-" + std::to_string(1000 + i % 9000));
    out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
  }
}

// The door's side: the check of the caller's numbers through the whole file.
int CheckAsTheDoorDoes(const std::string& path, std::string_view layoutName) {
  const door::UsersLayout layout =
      layoutName == "111" ? door::UsersLayout::kRemoteAccess111 : door::UsersLayout::kRemoteAccess200;
  const platform::DosFile file = platform::DosFile::Open(path, platform::OpenMode::kRead);
  const std::string numbers[] = {"1-212-555-0000", "212-555-0000"};
  return door::FindOtherUserWithNumber(file, layout, "The Caller", numbers) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string_view(argv[1]) == "--check") return CheckAsTheDoorDoes(argv[2], argv[3]);
  const bench::ScratchDir dir("users-scan");
  const std::string path = dir.File("USERS.BBS");
  struct Layout {
    const char* label;
    const char* name;
    door::UsersLayout layout;
  };
  for (const Layout l : {Layout{"RA 2.00", "200", door::UsersLayout::kRemoteAccess200},
                         Layout{"RA 1.11", "111", door::UsersLayout::kRemoteAccess111}}) {
    for (const int records : {100'000, 1'000'000}) {
      WriteUsersFile(path, door::RecordLayoutOf(l.layout), records);
      bench::Run({{"cat", path}});  // into the page cache
      const bench::Comparison c = bench::Compare(
          records > 100'000 ? 9 : 21,
          [&] { return bench::Of(bench::Run({{bench::SelfPath(), "--check", path, l.name}})); },
          [&] { return bench::Of(bench::Run({{"cat", path}})); });
      bench::Row(std::string("USERS.BBS check, ") + l.label + ", " +
                     (records > 100'000 ? "1,000,000" : "100,000") + " records",
                 bench::RatioFigure(c, "cat"));
    }
  }
  return 0;
}
