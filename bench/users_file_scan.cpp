// Measures the duplicate-number search through a large user file: 100,000 records of each
// USERS.BBS layout, none of them holding the number, so every record is read. The search is timed
// against `cat` of the same file into /dev/null (the cost of just reading the bytes) with the file
// in the page cache; the median of several runs of each is printed with their ratio.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "door/users_file.h"
#include "exitconv/byte_record.h"
#include "platform/files.h"

namespace {

constexpr int kRecords = 100'000;
constexpr int kRuns = 9;

void WriteUsersFile(const std::string& path, const door::UserRecordLayout& layout) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  platform::Bytes record(layout.recordSize, 0);
  for (int i = 0; i < kRecords; ++i) {
    exitconv::ByteWriter writer(record);
    writer.Set(layout.name, "User Number " + std::to_string(i));
    writer.Set(layout.dataPhone, "313-555-" + std::to_string(1000 + i % 9000));
    writer.Set(layout.voicePhone, "313-556-" + std::to_string(1000 + i % 9000));
    out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
  }
}

double MedianMs(const std::function<void()>& run) {
  std::vector<double> times;
  for (int i = 0; i < kRuns; ++i) {
    const auto start = std::chrono::steady_clock::now();
    run();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void Cat(const std::string& path) {
  std::fflush(nullptr);  // nothing buffered to be written twice by the child
  const pid_t child = ::fork();
  if (child == 0) {
    const int devNull = ::open("/dev/null", O_WRONLY);
    ::dup2(devNull, STDOUT_FILENO);
    ::execlp("cat", "cat", path.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::exit(1);
}

void Search(const std::string& path, door::UsersLayout layout) {
  const platform::DosFile file = platform::DosFile::Open(path, platform::OpenMode::kRead);
  const std::string numbers[] = {"1-212-555-0000", "212-555-0000"};
  if (door::FindOtherUserWithNumber(file, layout, "The Caller", numbers)) std::exit(1);
}

}  // namespace

int main() {
  const std::string dir = std::filesystem::temp_directory_path() / ("users-scan-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/USERS.BBS";
  struct Layout {
    const char* label;
    door::UsersLayout layout;
  };
  for (const Layout l : {Layout{"RemoteAccess 2.00", door::UsersLayout::kRemoteAccess200},
                         Layout{"RemoteAccess 1.11", door::UsersLayout::kRemoteAccess111}}) {
    WriteUsersFile(path, door::RecordLayoutOf(l.layout));
    Cat(path);  // into the page cache
    const double cat = MedianMs([&] { Cat(path); });
    const double search = MedianMs([&] { Search(path, l.layout); });
    std::printf("%s: %d records, %.1f MB: search %.1f ms, cat %.1f ms, ratio %.2f\n", l.label, kRecords,
                static_cast<double>(std::filesystem::file_size(path)) / 1e6, search, cat, search / cat);
  }
  std::filesystem::remove_all(dir);
  return 0;
}
