// Measures the TELVER.OK check (is the number among the lines already called?) over lists of
// 100,000 and 1,000,000 lines that do not hold it, so every line is read, against `grep -Fxq` of
// the same number in the same file, with the file in the page cache.
#include <fstream>
#include <string>

#include "bench_support.h"
#include "door/number_lists.h"
#include "platform/files.h"

namespace {

constexpr int kRuns = 7;
const std::string kNumber = "212-555-0000";

void WriteOkList(const std::string& path, int lines) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (int i = 0; i < lines; ++i) {
    const std::string number = "313-" + std::to_string(100 + i / 10000 % 900) + "-" + std::to_string(1000 + i % 9000);
    // The three forms the door writes: the number alone, and the two record lines.
    if (i % 3 == 0) out << number << "\r\n";
    else if (i % 3 == 1) out << number << "     03-16-93 14:05:09 Jane Caller\r\n";
    else out << "1-" << number << " 03-16-93 14:05:09 John Smith\r\n";
  }
}

void Check(const std::string& path) {
  const platform::DosFile list = platform::DosFile::Open(path, platform::OpenMode::kRead);
  const std::string numbers[] = {kNumber};
  if (door::FirstListedOf(list, numbers)) std::exit(1);
}

}  // namespace

int main() {
  const bench::ScratchDir dir("ok-list");
  const std::string path = dir.File("TELVER.OK");
  for (const int lines : {100'000, 1'000'000}) {
    WriteOkList(path, lines);
    bench::RunProgram({"cat", path});  // into the page cache
    const double grep = bench::MedianMs(kRuns, [&] {
      if (bench::RunProgram({"grep", "-Fxq", kNumber, path}) != 1) std::exit(1);
    });
    const double check = bench::MedianMs(kRuns, [&] { Check(path); });
    bench::Row("TELVER.OK check, " + std::to_string(lines) + " lines",
               bench::Format("%.2f x grep -Fxq (%.1f ms vs %.1f ms)", check / grep, check, grep));
  }
  return 0;
}
