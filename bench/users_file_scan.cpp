// Measures the duplicate-number search through a user file of 10,000 and of 100,000 records of
// each USERS.BBS layout, none of them holding the number, so every record is read. The search is
// timed against `cat` of the same file into /dev/null (the cost of just reading the bytes) with the
// file in the page cache; the median of several runs of each gives their ratio, and the time per
// record at both sizes shows how the search grows.
#include <fstream>
#include <string>

#include "bench_support.h"
#include "door/users_file.h"
#include "exitconv/byte_record.h"
#include "platform/files.h"

namespace {

constexpr int kRuns = 9;

void WriteUsersFile(const std::string& path, const door::UserRecordLayout& layout, int records) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  platform::Bytes record(layout.recordSize, 0);
  for (int i = 0; i < records; ++i) {
    exitconv::ByteWriter writer(record);
    writer.Set(layout.name, "User Number " + std::to_string(i));
    writer.Set(layout.dataPhone, "313-555-" + std::to_string(1000 + i % 9000));
    writer.Set(layout.voicePhone, "313-556-" + std::to_string(1000 + i % 9000));
    out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
  }
}

void Search(const std::string& path, door::UsersLayout layout) {
  const platform::DosFile file = platform::DosFile::Open(path, platform::OpenMode::kRead);
  const std::string numbers[] = {"1-212-555-0000", "212-555-0000"};
  if (door::FindOtherUserWithNumber(file, layout, "The Caller", numbers)) std::exit(1);
}

}  // namespace

int main() {
  const bench::ScratchDir dir("users-scan");
  const std::string path = dir.File("USERS.BBS");
  struct Layout {
    const char* label;
    door::UsersLayout layout;
  };
  for (const Layout l : {Layout{"RA 2.00", door::UsersLayout::kRemoteAccess200},
                         Layout{"RA 1.11", door::UsersLayout::kRemoteAccess111}}) {
    double perRecord[2] = {};
    int size = 0;
    for (const int records : {10'000, 100'000}) {
      WriteUsersFile(path, door::RecordLayoutOf(l.layout), records);
      bench::RunProgram({"cat", path});  // into the page cache
      const double cat = bench::MedianMs(kRuns, [&] { bench::RunProgram({"cat", path}); });
      const double search = bench::MedianMs(kRuns, [&] { Search(path, l.layout); });
      perRecord[size++] = search / records;
      bench::Row(std::string("USERS.BBS duplicate check, ") + l.label + ", " + std::to_string(records) + " records",
                 bench::Format("%.2f x cat (%.1f ms vs %.1f ms)", search / cat, search, cat));
    }
    bench::Row(std::string("USERS.BBS duplicate check, ") + l.label + ", growth 10,000 -> 100,000",
               bench::Format("%.2f x the time per record", perRecord[1] / perRecord[0]));
  }
  return 0;
}
