#pragma once
// A reader of the Hudson message base written apart from the kit's codecs, from the published
// layout: it walks the base as a bulletin board does (index, headers, text blocks, addressee
// index) and lists every inconsistency it meets, so tests can check what the kit wrote without
// trusting the kit's own offsets. It also lays out fixture bases.
#include <array>
#include <string>
#include <vector>

namespace testsupport {

struct HudsonMessage {
  int number = 0;
  int board = 0;
  int attribute = 0;
  int startBlock = 0;
  int numBlocks = 0;
  std::string postDate;
  std::string postTime;
  std::string to;
  std::string from;
  std::string subject;
  std::string text;  // the text blocks joined
};

struct HudsonBase {
  int lowMsg = 0;
  int highMsg = 0;
  int totalMsgs = 0;
  std::array<int, 200> activeMsgs{};  // index 0 is board 1
  int textBlocks = 0;
  std::vector<HudsonMessage> messages;
  std::vector<std::string> problems;  // empty for a consistent base
};

// Reads the five files of the base in dir (ending in "/").
HudsonBase ReadHudsonBase(const std::string& dir);

// Writes an empty base into dir: MSGINFO.BBS with these counters (activeMsgs[b-1] for board b),
// the other four files empty, and textBlocks zeroed records in MSGTXT.BBS.
void WriteHudsonBase(const std::string& dir, int highMsg, int totalMsgs, const std::array<int, 200>& activeMsgs = {},
                     int textBlocks = 0);

}  // namespace testsupport
