#pragma once
// Turns the local byte stream into events: printable bytes, control bytes, and escape and control
// sequences with their parameters. Knows no screen. Table-driven (state, byte range, action, next
// state); whatever it does not know is consumed and dropped. Every byte from 20h up prints, as
// on a PC text screen (CP437 has glyphs there), so there are no 8-bit control codes.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/byte_scan.h"

namespace platform {

// A control sequence ESC [ ... final.
struct CsiSequence {
  static constexpr int kMaxParams = 16;
  static constexpr int kMaxValue = 9999;  // a parameter's digits beyond it are held at it
  std::array<int, kMaxParams> params{};  // -1 where a parameter was left empty
  int count = 0;
  std::uint8_t privateMarker = 0;  // '<', '=', '>' or '?' after the '[', else 0
  std::uint8_t intermediate = 0;   // the last byte of 20h..2Fh before the final, else 0
  std::uint8_t final = 0;

  // Parameter i, or `fallback` when it is missing or empty.
  int Param(int i, int fallback) const { return i < count && params[i] >= 0 ? params[i] : fallback; }
};

// A digit or ';' of a sequence's parameters.
constexpr bool IsParameterByte(char byte) { return byte == ';' || (byte >= '0' && byte <= '9'); }
// Adds such a byte to the sequence's parameters, as the parser takes them. Inline: it runs for
// every parameter byte of the stream.
inline void AddParameterByte(CsiSequence& sequence, char byte) {
  if (sequence.count == 0) {
    sequence.count = 1;
    sequence.params[0] = -1;
  }
  if (byte == ';') {
    // Past the last parameter there is room for, the digits add to the last one.
    if (sequence.count < CsiSequence::kMaxParams) sequence.params[static_cast<std::size_t>(sequence.count++)] = -1;
    return;
  }
  int& param = sequence.params[static_cast<std::size_t>(sequence.count - 1)];
  param = std::min(std::max(param, 0) * 10 + (byte - '0'), CsiSequence::kMaxValue);
}

class AnsiHandler {
 public:
  virtual ~AnsiHandler() = default;
  virtual void Print(std::uint8_t ch) = 0;
  // Prints from the start of a run of printable bytes, as many as the handler takes in one go (at
  // least one); how many that was.
  virtual std::size_t PrintRun(std::string_view run) {
    Print(static_cast<std::uint8_t>(run.front()));
    return 1;
  }
  virtual void Execute(std::uint8_t control) = 0;
  virtual void CsiDispatch(const CsiSequence& sequence) = 0;
  // ESC followed by an optional intermediate byte and a final byte (ESC 7, ESC 8 ...).
  virtual void EscDispatch(std::uint8_t intermediate, std::uint8_t final) = 0;
};

class AnsiParser {
 public:
  enum class State : std::uint8_t {
    kGround,
    kEscape,
    kEscapeIntermediate,
    kCsiEntry,
    kCsiParam,
    kCsiIntermediate,
    kCsiIgnore,
    kStringIgnore,  // OSC, DCS, SOS, PM, APC: skipped up to BEL or ESC
  };
  static constexpr int kStates = 8;

  explicit AnsiParser(AnsiHandler& handler) : handler_(handler) {}
  void Feed(std::string_view bytes) {
    FeedUntil(bytes, [] { return false; });
  }
  // Feeds bytes until stop(), asked after each event that reaches the handler, says to; how many
  // bytes were taken.
  template <typename Stop>
  std::size_t FeedUntil(std::string_view bytes, Stop&& stop) {
    std::size_t at = 0;
    std::size_t runEnd = 0;  // where the run of printable bytes at `at` ends, once found
    while (at < bytes.size()) {
      if (state_ == State::kGround && static_cast<std::uint8_t>(bytes[at]) >= kFirstPrintable) {
        // Text goes to the handler in runs rather than byte by byte.
        if (runEnd <= at) runEnd = FindControlByte(bytes, at + 1);
        at += handler_.PrintRun(bytes.substr(at, runEnd - at));
      } else {
        const Taken taken = TakeUpToEvent(bytes, at);
        at = taken.end;
        if (!taken.reachedHandler) continue;  // only the handler's events can call for a stop
      }
      if (stop()) break;
    }
    return at;
  }
  State CurrentState() const { return state_; }

 private:
  static constexpr std::uint8_t kFirstPrintable = 0x20;  // every byte from here up prints in the ground state
  struct Taken {
    std::size_t end;
    bool reachedHandler;
  };
  // Takes the bytes from `at` up to and including the first that reaches the handler, or up to
  // text in the ground state.
  Taken TakeUpToEvent(std::string_view bytes, std::size_t at);
  // Takes the run of digits and ';' of a sequence's parameters from `at`; where it ends.
  std::size_t TakeParameters(std::string_view bytes, std::size_t at);

  AnsiHandler& handler_;
  State state_ = State::kGround;
  CsiSequence csi_;
  std::uint8_t escIntermediate_ = 0;
};

}  // namespace platform
