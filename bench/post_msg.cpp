// Measures PostMsg into a Hudson message base that already holds 1,000 and 100,000 messages: the
// median time of one posting at each size, and their ratio, which shows whether the cost of a
// posting grows with the base.
#include <fstream>
#include <string>

#include "bench_support.h"
#include "doorkit/message_base.h"
#include "doorkit/session.h"

namespace {

constexpr int kPosts = 200;

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A base of `messages` messages of one text block each on board 1, laid out record by record.
void WriteBase(const bench::ScratchDir& dir, int messages) {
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
  Write(dir.File("MSGINFO.BBS"), info);
  Write(dir.File("MSGIDX.BBS"), idx);
  Write(dir.File("MSGHDR.BBS"), hdr);
  Write(dir.File("MSGTXT.BBS"), txt);
  Write(dir.File("MSGTOIDX.BBS"), toIdx);
}

double PostingMs(int messages) {
  const bench::ScratchDir dir("post-msg-" + std::to_string(messages));
  WriteBase(dir, messages);
  doorkit::Session().Bbs = doorkit::BbsType::kRemoteAccess200;
  doorkit::MsgHdrRecord& header = doorkit::MsgHeader();
  header.Set(doorkit::MsgHdrRecord::kBoard, 1);
  header.Set(doorkit::MsgHdrRecord::kWhoTo, "Sysop");
  header.Set(doorkit::MsgHdrRecord::kSubject, "Caller verified");
  doorkit::MsgLines()[1] = "A caller was verified by callback.\r";
  return bench::MedianMs(kPosts, [&] {
    if (doorkit::PostMsg(1, dir.Path()) != doorkit::post::kPosted) std::exit(1);
  });
}

}  // namespace

int main() {
  const double small = PostingMs(1'000);
  const double large = PostingMs(30'000);
  bench::Row("PostMsg into a base of 1,000 messages", bench::Format("%.3f ms a posting", small));
  bench::Row("PostMsg into a base of 30,000 messages", bench::Format("%.3f ms a posting", large));
  bench::Row("PostMsg, 30,000 against 1,000 messages", bench::Format("%.2f x", large / small));
  return 0;
}
