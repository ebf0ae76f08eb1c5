// Measures PostMsg into a Hudson message base that already holds 30,000 messages against one of
// 100: a process that makes one posting, in pairs, so the ratio shows whether the cost of a
// posting grows with the base. Also counts the stat calls of one posting (with strace, when it is
// installed) with the base near the root and twelve directories deeper.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "bench_support.h"
#include "doorkit/message_base.h"
#include "doorkit/session.h"

namespace {

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A base of `messages` messages of one text block each on board 1, laid out record by record.
void WriteBase(const std::string& dir, int messages) {
  std::filesystem::create_directories(dir);
  auto word = [](int value) { return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF)}; };
  std::string info(406, '\0');
  info.replace(2, 2, word(messages));
  info.replace(4, 2, word(messages));
  info.replace(6, 2, word(messages));
  std::string idx, hdr, txt, toIdx;
  for (int i = 1; i <= messages; ++i) {
    idx += word(i) + '\x01';
    std::string header(187, '\0');
    header.replace(0, 2, word(i));
    header.replace(8, 2, word(i - 1));
    header.replace(10, 2, word(1));
    header[26] = 1;
    hdr += header;
    std::string block(256, '\0');
    block[0] = 4;
    block.replace(1, 4, "Text");
    txt += block;
    toIdx += std::string(1, '\x05') + "Sysop" + std::string(30, '\0');
  }
  Write(dir + "MSGINFO.BBS", info);
  Write(dir + "MSGIDX.BBS", idx);
  Write(dir + "MSGHDR.BBS", hdr);
  Write(dir + "MSGTXT.BBS", txt);
  Write(dir + "MSGTOIDX.BBS", toIdx);
}

// The door's side: one posting, as the door posts its notice.
int PostAsTheDoorDoes(const std::string& dir) {
  doorkit::Session().Bbs = doorkit::BbsType::kRemoteAccess200;
  doorkit::MsgHdrRecord& header = doorkit::MsgHeader();
  header.Set(doorkit::MsgHdrRecord::kBoard, 1);
  header.Set(doorkit::MsgHdrRecord::kWhoTo, "Sysop");
  header.Set(doorkit::MsgHdrRecord::kSubject, "Caller verified");
  doorkit::MsgLines()[1] = "A caller was verified by callback.\r";
  return doorkit::PostMsg(1, dir) == doorkit::post::kPosted ? 0 : 1;
}

// The stat calls on a name (not on an open file) that strace sees in the process of one posting
// into the base in dir.
int StatCalls(const bench::ScratchDir& scratch, const std::string& dir) {
  const std::string trace = scratch.File("trace");
  bench::Run({{"strace", "-f", "-qq", "-o", trace, "-e", "trace=stat,lstat,newfstatat,statx", bench::SelfPath(), "--post", dir}});
  std::ifstream in(trace);
  int calls = 0;
  for (std::string line; std::getline(in, line);) calls += line.find("stat") != std::string::npos && line.find("AT_EMPTY_PATH") == std::string::npos;
  return calls;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--post") return PostAsTheDoorDoes(argv[2]);
  const bench::ScratchDir scratch("post-msg");
  const std::string large = scratch.File("large/");
  const std::string small = scratch.File("small/");
  WriteBase(large, 30'000);
  WriteBase(small, 100);
  auto post = [](const std::string& dir) { return bench::Of(bench::Run({{bench::SelfPath(), "--post", dir}})); };
  const bench::Comparison c = bench::Compare(31, [&] { return post(large); }, [&] { return post(small); });
  bench::Row("PostMsg into 30,000 messages against 100", bench::RatioFigure(c, "100"));

  if (bench::Run({{"strace", "-V"}}).status != 0) {
    bench::Row("stat calls of a posting", "strace is not installed");
    return 0;
  }
  std::string deep = scratch.Path();
  for (int i = 1; i <= 12; ++i) deep += "level" + std::to_string(i) + "/";
  WriteBase(deep, 100);
  const int shallowCalls = StatCalls(scratch, small);
  const int deepCalls = StatCalls(scratch, deep);
  bench::Row("stat calls of a posting, base 12 directories deeper",
             bench::Format("%.0f (%.0f with the base in the scratch directory)", deepCalls, shallowCalls));
  return 0;
}
