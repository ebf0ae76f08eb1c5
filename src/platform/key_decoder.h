#pragma once
// Turns the bytes a terminal sends for keys into the PC key codes the programs expect: ordinary
// keys as their byte, extended keys as a zero byte followed by the PC scan code. Sequences are
// looked up in a table with the result complete, partial or no match; time is an input, so a
// lone Esc (a partial match that nothing completes) is released after a short delay.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct KeySequence {
  std::string bytes;     // what the terminal sends
  std::uint8_t scanCode;  // the PC scan code of the extended key
};

class KeyDecoder {
 public:
  // How long an incomplete sequence waits for its next byte before it counts as typed keys.
  static constexpr std::int64_t kEscapeDelayMs = 50;

  // Starts with the sequences of xterm-like terminals and the Linux console.
  KeyDecoder();
  // Adds the sequences a terminal's description names (terminfo), ahead of the built-in ones.
  void AddSequences(const std::vector<KeySequence>& sequences);

  // Bytes received at steady time nowMs.
  void Feed(std::string_view bytes, std::int64_t nowMs);
  // Releases held bytes whose delay has run out by nowMs.
  void Expire(std::int64_t nowMs);

  bool KeyReady() const { return !keys_.empty(); }
  std::uint8_t TakeKey();
  // Milliseconds from nowMs until held bytes are released, or -1 when nothing is held.
  std::int64_t DelayMs(std::int64_t nowMs) const;

 private:
  enum class Match { kComplete, kPartial, kNone };
  Match Lookup(std::size_t* length, std::uint8_t* scanCode) const;
  void Decode(bool timedOut);
  void EmitExtended(std::uint8_t scanCode);
  void EmitOrdinary(std::uint8_t byte);

  std::vector<KeySequence> table_;
  std::string held_;
  std::int64_t heldSinceMs_ = 0;
  std::deque<std::uint8_t> keys_;
};

}  // namespace platform
