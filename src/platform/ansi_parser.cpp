#include "platform/ansi_parser.h"

#include <algorithm>

#include "platform/byte_scan.h"

namespace platform {
namespace {

using State = AnsiParser::State;

enum Action : std::uint8_t {
  kIgnore,
  kPrint,
  kExecute,
  kClear,        // start a new sequence
  kCollect,      // an intermediate or private-marker byte
  kParam,        // a digit or ';'
  kEscDispatch,
  kCsiDispatch,
};

constexpr bool ReachesTheHandler(Action action) {
  return action == kPrint || action == kExecute || action == kEscDispatch || action == kCsiDispatch;
}

struct Rule {
  State state;
  std::uint8_t first;
  std::uint8_t last;
  Action action;
  State next;
};

// Transitions by state and byte range. Bytes a state does not list are ignored there; the rules
// for ESC, CAN and SUB below apply in every state.
constexpr Rule kRules[] = {
    {State::kGround, 0x00, 0x1F, kExecute, State::kGround},
    {State::kGround, 0x20, 0xFF, kPrint, State::kGround},

    {State::kEscape, 0x00, 0x1F, kExecute, State::kEscape},
    {State::kEscape, 0x20, 0x2F, kCollect, State::kEscapeIntermediate},
    {State::kEscape, 0x30, 0x7E, kEscDispatch, State::kGround},
    {State::kEscape, '[', '[', kClear, State::kCsiEntry},
    {State::kEscape, ']', ']', kIgnore, State::kStringIgnore},
    {State::kEscape, 'P', 'P', kIgnore, State::kStringIgnore},
    {State::kEscape, 'X', 'X', kIgnore, State::kStringIgnore},
    {State::kEscape, '^', '_', kIgnore, State::kStringIgnore},
    {State::kEscape, 0x80, 0xFF, kIgnore, State::kGround},

    {State::kEscapeIntermediate, 0x00, 0x1F, kExecute, State::kEscapeIntermediate},
    {State::kEscapeIntermediate, 0x20, 0x2F, kCollect, State::kEscapeIntermediate},
    {State::kEscapeIntermediate, 0x30, 0x7E, kEscDispatch, State::kGround},
    {State::kEscapeIntermediate, 0x80, 0xFF, kIgnore, State::kGround},

    {State::kCsiEntry, 0x00, 0x1F, kExecute, State::kCsiEntry},
    {State::kCsiEntry, 0x20, 0x2F, kCollect, State::kCsiIntermediate},
    {State::kCsiEntry, 0x30, 0x39, kParam, State::kCsiParam},
    {State::kCsiEntry, ':', ':', kIgnore, State::kCsiIgnore},
    {State::kCsiEntry, ';', ';', kParam, State::kCsiParam},
    {State::kCsiEntry, 0x3C, 0x3F, kCollect, State::kCsiParam},
    {State::kCsiEntry, 0x40, 0x7E, kCsiDispatch, State::kGround},
    {State::kCsiEntry, 0x80, 0xFF, kIgnore, State::kGround},

    {State::kCsiParam, 0x00, 0x1F, kExecute, State::kCsiParam},
    {State::kCsiParam, 0x20, 0x2F, kCollect, State::kCsiIntermediate},
    {State::kCsiParam, 0x30, 0x39, kParam, State::kCsiParam},
    {State::kCsiParam, ':', ':', kIgnore, State::kCsiIgnore},
    {State::kCsiParam, ';', ';', kParam, State::kCsiParam},
    {State::kCsiParam, 0x3C, 0x3F, kIgnore, State::kCsiIgnore},
    {State::kCsiParam, 0x40, 0x7E, kCsiDispatch, State::kGround},
    {State::kCsiParam, 0x80, 0xFF, kIgnore, State::kGround},

    {State::kCsiIntermediate, 0x00, 0x1F, kExecute, State::kCsiIntermediate},
    {State::kCsiIntermediate, 0x20, 0x2F, kCollect, State::kCsiIntermediate},
    {State::kCsiIntermediate, 0x30, 0x3F, kIgnore, State::kCsiIgnore},
    {State::kCsiIntermediate, 0x40, 0x7E, kCsiDispatch, State::kGround},
    {State::kCsiIntermediate, 0x80, 0xFF, kIgnore, State::kGround},

    {State::kCsiIgnore, 0x00, 0x1F, kExecute, State::kCsiIgnore},
    {State::kCsiIgnore, 0x40, 0x7E, kIgnore, State::kGround},
    {State::kCsiIgnore, 0x80, 0xFF, kIgnore, State::kGround},

    {State::kStringIgnore, 0x07, 0x07, kIgnore, State::kGround},
};

struct Entry {
  Action action = kIgnore;
  State next = State::kGround;
};
using Table = std::array<std::array<Entry, 256>, AnsiParser::kStates>;

constexpr Table BuildTable() {
  Table table{};
  for (int s = 0; s < AnsiParser::kStates; ++s)
    for (Entry& e : table[static_cast<std::size_t>(s)]) e.next = static_cast<State>(s);
  for (const Rule& r : kRules)
    for (int b = r.first; b <= r.last; ++b) table[static_cast<std::size_t>(r.state)][static_cast<std::size_t>(b)] = {r.action, r.next};
  for (auto& row : table) {
    row[0x1B] = {kClear, State::kEscape};  // ESC starts a new sequence wherever it comes
    row[0x18] = {kIgnore, State::kGround};  // CAN and SUB abandon a sequence
    row[0x1A] = {kIgnore, State::kGround};
  }
  return table;
}

constexpr Table kTable = BuildTable();
constexpr int kMaxParamValue = 9999;
constexpr std::uint8_t kFirstPrintable = 0x20;  // every byte from here up prints in the ground state

}  // namespace

std::size_t AnsiParser::FeedUntil(std::string_view bytes, const std::function<bool()>& stop) {
  std::size_t at = 0;
  std::size_t runEnd = 0;  // where the run of printable bytes at `at` ends, once found
  while (at < bytes.size()) {
    const auto byte = static_cast<std::uint8_t>(bytes[at]);
    if (state_ == State::kGround && byte >= kFirstPrintable) {
      // Text goes to the handler in runs rather than byte by byte.
      if (runEnd <= at) runEnd = FindControlByte(bytes, at + 1);
      at += handler_.PrintRun(bytes.substr(at, runEnd - at));
    } else {
      const Entry& e = kTable[static_cast<std::size_t>(state_)][byte];
      state_ = e.next;  // before the action, so a handler that feeds back sees the new state
      Perform(e.action, byte);
      ++at;
      if (!ReachesTheHandler(e.action)) continue;  // only the handler's events can call for a stop
    }
    if (stop && stop()) break;
  }
  return at;
}

void AnsiParser::Perform(std::uint8_t action, std::uint8_t byte) {
  switch (action) {
    case kIgnore:
      break;
    case kPrint:
      handler_.Print(byte);
      break;
    case kExecute:
      handler_.Execute(byte);
      break;
    case kClear:
      csi_ = CsiSequence{};
      escIntermediate_ = 0;
      break;
    case kCollect:
      if (byte >= 0x3C && byte <= 0x3F) {
        csi_.privateMarker = byte;
      } else {
        csi_.intermediate = byte;
        escIntermediate_ = byte;
      }
      break;
    case kParam:
      if (csi_.count == 0) {
        csi_.count = 1;
        csi_.params[0] = -1;
      }
      if (byte == ';') {
        if (csi_.count < CsiSequence::kMaxParams) csi_.params[static_cast<std::size_t>(csi_.count++)] = -1;
      } else {
        int& p = csi_.params[static_cast<std::size_t>(csi_.count - 1)];
        p = std::min(std::max(p, 0) * 10 + (byte - '0'), kMaxParamValue);
      }
      break;
    case kEscDispatch:
      handler_.EscDispatch(escIntermediate_, byte);
      break;
    case kCsiDispatch:
      csi_.final = byte;
      handler_.CsiDispatch(csi_);
      break;
  }
}

}  // namespace platform
