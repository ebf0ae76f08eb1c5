/*
 * Turns a byte stream into handler events with a state machine whose transitions are laid out at
 * compile time in a table indexed by state and byte. The rule list is expanded into that table
 * once; after that each byte costs one lookup, which gives the next state and the action.
 * FeedUntil hands over runs of text itself and comes here for the rest. The state and the
 * half-built sequence live in the parser, so a sequence may be split between calls at any byte.
 */
#include "platform/ansi_parser.h"

#include <algorithm>

namespace platform {
namespace {

using State = AnsiParser::State;

enum Action : std::uint8_t {
  kIgnore,
  kPrint,
  kExecute,
  kClear,        // start a new sequence
  kCollect,      // an intermediate or private-marker byte
  kParam,        // a digit or ';': the whole run of them is taken at once
  kEscDispatch,
  kCsiDispatch,
};

// One transition for the bytes first..last, both included. Where two rules of a state overlap, the
// later one in the list wins.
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

// The order of the three passes matters, as each overwrites the one before. Within the rules, '['
// (5Bh) after ESC first gets kEscDispatch from the range 30h..7Eh, then kClear and kCsiEntry from
// its own rule further down.
constexpr Table BuildTable() {
  Table table{};
  // An unlisted byte must keep its state: the zero value of Entry would drop to kGround, and the
  // rest of a skipped string would print.
  for (int s = 0; s < AnsiParser::kStates; ++s)
    for (Entry& e : table[static_cast<std::size_t>(s)]) e.next = static_cast<State>(s);
  // The counter is an int because `last` can be FFh, where an 8-bit counter would wrap and never
  // end the loop.
  for (const Rule& r : kRules)
    for (int b = r.first; b <= r.last; ++b) table[static_cast<std::size_t>(r.state)][static_cast<std::size_t>(b)] = {r.action, r.next};
  // Comes last to replace the kExecute that the 00h..1Fh ranges gave these three bytes.
  for (auto& row : table) {
    row[0x1B] = {kClear, State::kEscape};  // ESC starts a new sequence wherever it comes
    row[0x18] = {kIgnore, State::kGround};  // CAN and SUB abandon a sequence
    row[0x1A] = {kIgnore, State::kGround};
  }
  return table;
}

constexpr Table kTable = BuildTable();

}  // namespace

AnsiParser::Taken AnsiParser::TakeUpToEvent(std::string_view bytes, std::size_t at) {
  while (at < bytes.size()) {
    const auto byte = static_cast<std::uint8_t>(bytes[at]);
    const Entry& e = kTable[static_cast<std::size_t>(state_)][byte];
    state_ = e.next;  // before the action, so a handler that feeds back sees the new state
    switch (e.action) {
      // The byte is left untaken. This is reached when the ground state returns inside this loop,
      // as after CAN or the BEL that ends a string.
      case kPrint:  // text in the ground state is handed over in runs by FeedUntil
        return {at, false};
      case kParam:
        at = TakeParameters(bytes, at);
        // `at` is already past the run, so the increment below must be skipped.
        continue;
      case kIgnore:
        break;
      case kClear:
        csi_ = CsiSequence{};
        escIntermediate_ = 0;
        break;
      case kCollect:
        if (byte >= 0x3C && byte <= 0x3F) {
          csi_.privateMarker = byte;
        } else {
          // ESC and CSI sequences share this action, so both copies are set; of several
          // intermediates the last stays.
          csi_.intermediate = byte;
          escIntermediate_ = byte;
        }
        break;
      // A control byte inside a sequence acts at once and leaves the parameters alone: ESC [ 3 CR
      // 1 m still selects 31.
      case kExecute:
        handler_.Execute(byte);
        return {at + 1, true};
      case kEscDispatch:
        handler_.EscDispatch(escIntermediate_, byte);
        return {at + 1, true};
      case kCsiDispatch:
        csi_.final = byte;
        handler_.CsiDispatch(csi_);
        return {at + 1, true};
    }
    ++at;
  }
  return {at, false};
}

// Adds to what csi_ already holds, so a number cut between two calls, "3" then "1", still becomes
// 31.
std::size_t AnsiParser::TakeParameters(std::string_view bytes, std::size_t at) {
  for (; at < bytes.size() && IsParameterByte(bytes[at]); ++at) AddParameterByte(csi_, bytes[at]);
  return at;
}

}  // namespace platform
