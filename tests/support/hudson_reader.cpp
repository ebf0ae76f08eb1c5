/*
 * Reads a message base from its five files and gathers what does not fit together, and writes
 * empty bases for tests to start from. The header file leads: its record count drives the loop,
 * and each message is compared with its index entry, its addressee entry and its text blocks.
 * Faults are added to problems and reading goes on, so one call can report several.
 */
#include "support/hudson_reader.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <utility>

namespace testsupport {
namespace {

// Opening at the end makes tellg give the size. A file that cannot be opened reads as empty, so it
// looks the same as an empty one.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// Low byte first. The casts keep bytes from 0x80 up from turning negative, and the caller must
// make sure that at + 1 lies within the bytes.
int Word(const std::string& bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
}

int Byte(const std::string& bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }

// A counted string of at most max characters; a length byte beyond max is left for the caller
// to report and never reads into the next field.
std::string Counted(const std::string& bytes, std::size_t at, std::size_t max) {
  return bytes.substr(at + 1, std::min<std::size_t>(static_cast<unsigned char>(bytes[at]), max));
}

void PutWord(std::string& bytes, std::size_t at, int value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

HudsonBase ReadHudsonBase(const std::string& dir) {
  HudsonBase base;
  auto problem = [&base](std::string text) { base.problems.push_back(std::move(text)); };

  const std::string info = Slurp(dir + "MSGINFO.BBS");
  if (info.size() != 406) problem("MSGINFO.BBS is " + std::to_string(info.size()) + " bytes");
  // With a shorter file the counters stay at zero instead of being read past its end.
  if (info.size() >= 406) {
    base.lowMsg = Word(info, 0);
    base.highMsg = Word(info, 2);
    base.totalMsgs = Word(info, 4);
    for (int b = 0; b < 200; ++b) base.activeMsgs[static_cast<std::size_t>(b)] = Word(info, 6 + 2 * static_cast<std::size_t>(b));
  }

  const std::string idx = Slurp(dir + "MSGIDX.BBS");
  const std::string hdr = Slurp(dir + "MSGHDR.BBS");
  const std::string txt = Slurp(dir + "MSGTXT.BBS");
  const std::string toIdx = Slurp(dir + "MSGTOIDX.BBS");
  if (idx.size() % 3 != 0) problem("MSGIDX.BBS is not whole records");
  if (hdr.size() % 187 != 0) problem("MSGHDR.BBS is not whole records");
  if (txt.size() % 256 != 0) problem("MSGTXT.BBS is not whole records");
  if (toIdx.size() % 36 != 0) problem("MSGTOIDX.BBS is not whole records");
  // The division drops a partial last record, so the loop below reads only whole headers.
  const std::size_t count = hdr.size() / 187;
  if (idx.size() / 3 != count) problem("MSGIDX.BBS and MSGHDR.BBS differ in length");
  if (toIdx.size() / 36 != count) problem("MSGTOIDX.BBS and MSGHDR.BBS differ in length");
  base.textBlocks = static_cast<int>(txt.size() / 256);

  std::set<int> numbers;
  // Shared by all messages, so that a block claimed twice is noticed.
  std::vector<bool> blockUsed(static_cast<std::size_t>(base.textBlocks), false);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = i * 187;
    HudsonMessage m;
    m.number = Word(hdr, at + 0);
    m.startBlock = Word(hdr, at + 8);
    m.numBlocks = Word(hdr, at + 10);
    m.attribute = Byte(hdr, at + 24);
    m.board = Byte(hdr, at + 26);
    m.postTime = Counted(hdr, at + 27, 5);
    m.postDate = Counted(hdr, at + 33, 8);
    m.to = Counted(hdr, at + 42, 35);
    m.from = Counted(hdr, at + 78, 35);
    m.subject = Counted(hdr, at + 114, 72);
    const std::string label = "message " + std::to_string(m.number);
    // Each string takes a length byte and its maximum, and the next field follows directly: 27 + 1
    // + 5 = 33, 33 + 1 + 8 = 42, and the subject ends at 114 + 1 + 72 = 187, the record size.
    for (const auto& [offset, max] : {std::pair{27, 5}, {33, 8}, {42, 35}, {78, 35}, {114, 72}})
      if (Byte(hdr, at + offset) > max) problem(label + ": header string at " + std::to_string(offset) + " longer than its field");

    if (!numbers.insert(m.number).second) problem(label + " appears twice");
    // The index may hold fewer records than the header file, so a missing entry is passed over
    // here; the differing lengths were reported above.
    if (i * 3 + 3 <= idx.size()) {
      if (Word(idx, i * 3) != m.number) problem(label + ": index holds " + std::to_string(Word(idx, i * 3)));
      if (Byte(idx, i * 3 + 2) != m.board) problem(label + ": index board differs");
    }
    if (i * 36 + 36 <= toIdx.size() && (Byte(toIdx, i * 36) > 35 || Counted(toIdx, i * 36, 35) != m.to))
      problem(label + ": addressee index differs");

    for (int b = m.startBlock; b < m.startBlock + m.numBlocks; ++b) {
      if (b >= base.textBlocks) {
        problem(label + ": text block " + std::to_string(b) + " beyond MSGTXT.BBS");
        // Later blocks of this message would lie beyond the file too, so one report is enough.
        break;
      }
      if (blockUsed[static_cast<std::size_t>(b)]) problem(label + ": text block " + std::to_string(b) + " shared");
      blockUsed[static_cast<std::size_t>(b)] = true;
      const std::size_t block = static_cast<std::size_t>(b) * 256;
      const int length = Byte(txt, block);
      m.text += txt.substr(block + 1, static_cast<std::size_t>(length));
      // When only zeros follow, the search gives npos or a place in a later block, and neither is
      // below block + 256. With a length of 255 it starts at the next block, so nothing is
      // reported.
      if (txt.find_first_not_of('\0', block + 1 + static_cast<std::size_t>(length)) < block + 256)
        problem(label + ": text block " + std::to_string(b) + " not zero behind its text");
    }
    base.messages.push_back(std::move(m));
  }
  return base;
}

void WriteHudsonBase(const std::string& dir, int highMsg, int totalMsgs, const std::array<int, 200>& activeMsgs,
                     int textBlocks) {
  // Three counters and 200 board counts of two bytes each make 406 bytes. The lowest message
  // number is not set and stays 0.
  std::string info(406, '\0');
  PutWord(info, 2, highMsg);
  PutWord(info, 4, totalMsgs);
  for (std::size_t b = 0; b < 200; ++b) PutWord(info, 6 + 2 * b, activeMsgs[b]);
  Write(dir + "MSGINFO.BBS", info);
  Write(dir + "MSGIDX.BBS", "");
  Write(dir + "MSGHDR.BBS", "");
  Write(dir + "MSGTXT.BBS", std::string(static_cast<std::size_t>(textBlocks) * 256, '\0'));
  Write(dir + "MSGTOIDX.BBS", "");
}

}  // namespace testsupport
