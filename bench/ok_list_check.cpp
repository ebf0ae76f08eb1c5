// Measures the TELVER.OK check (is the number among the lines already called?) over lists of
// 1,000,000 and 10,000,000 lines that do not hold it, so every line is read: a process that does the
// door's whole check against `grep -Fxq` of the same number in the same file, in pairs, with the
// file in the page cache.
#include <fstream>
#include <string>
#include <string_view>

#include "bench_support.h"
#include "door/number_lists.h"
#include "doorkit/session.h"

namespace {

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

// The door's side: the check of the program directory's TELVER.OK, as the screening makes it.
int CheckAsTheDoorDoes(const std::string& programDir) {
  doorkit::Session().ProgramDir = programDir;
  const std::optional<platform::DosFile> list = door::OpenNumberList(door::kOkListName);
  if (!list) return 2;
  return door::FirstListedOf(*list, std::span(&kNumber, 1)) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--check") return CheckAsTheDoorDoes(argv[2]);
  const bench::ScratchDir dir("ok-list");
  const std::string path = dir.File("TELVER.OK");
  for (const int lines : {1'000'000, 10'000'000}) {
    WriteOkList(path, lines);
    bench::Run({{"cat", path}});  // into the page cache
    const bench::Comparison c = bench::Compare(
        lines > 1'000'000 ? 9 : 21, [&] { return bench::Of(bench::Run({{bench::SelfPath(), "--check", dir.Path()}})); },
        [&] { return bench::Of(bench::Run({{"grep", "-Fxq", kNumber, path}})); });
    bench::Row("TELVER.OK check, " + std::to_string(lines / 1'000'000) + " million lines, number absent",
               bench::RatioFigure(c, "grep -Fxq"));
  }
  return 0;
}
