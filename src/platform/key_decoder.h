#pragma once
// Turns the bytes a terminal sends for keys into the PC key codes the programs expect: ordinary
// keys as their byte, extended keys as a zero byte followed by the PC scan code. Sequences are
// looked up in a table with the result complete, partial or no match; time is an input, so a
// lone Esc (a partial match that nothing completes) is released after a short delay. Ctrl-L and
// Alt-L are the console's own redraw keys and never reach the program as keys; the terminal's
// answers to mode queries are taken out of the key stream as reports. A typed character, in the
// terminal's character set, is its CP437 byte; one that CP437 lacks is the key kNotInCp437.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console_charset.h"

namespace platform {

struct KeySequence {
  std::string bytes;     // what the terminal sends
  std::uint8_t code;     // the PC scan code of an extended key, or the byte of an ordinary one
  bool extended = true;
};

class KeyDecoder {
 public:
  // How long an incomplete sequence waits for its next byte before it counts as typed keys.
  static constexpr std::int64_t kEscapeDelayMs = 50;

  // Starts with the sequences of xterm-like terminals and the Linux console.
  KeyDecoder();
  // Adds the sequences a terminal's description names (terminfo), ahead of the built-in ones.
  void AddSequences(const std::vector<KeySequence>& sequences);

  // The character set typed characters come in (UTF-8 unless set).
  void SetCharset(ConsoleCharset charset) { charset_ = std::move(charset); }

  // Bytes received at steady time nowMs.
  void Feed(std::string_view bytes, std::int64_t nowMs);
  // Releases held bytes whose delay has run out by nowMs.
  void Expire(std::int64_t nowMs);

  bool KeyReady() const { return !keys_.empty(); }
  std::uint8_t TakeKey();
  // Milliseconds from nowMs until held bytes are released, or -1 when nothing is held.
  std::int64_t DelayMs(std::int64_t nowMs) const;

  // A redraw key came since the last call.
  bool TakeRedrawRequest();
  // Where a terminal sends Alt and a letter as the letter with its eighth bit set, that form is
  // Alt and the letter; it cannot be told from a typed accented letter ("è" is also Alt-H).
  void SetEighthBitAlt(bool on) { eighthBitAlt_ = on; }
  // Where a letter is expected (a text field, a chat), the eighth-bit form is never Alt.
  void ExpectText(bool on) { textExpected_ = on; }
  // Called with (mode, state) for each answer to a DEC private mode query (DECRQM).
  void OnModeReport(std::function<void(int mode, int state)> report) { modeReport_ = std::move(report); }

 private:
  enum class Match { kComplete, kPartial, kNone };
  Match Lookup(std::size_t* length, const KeySequence** found) const;
  void Decode(bool timedOut);
  bool EmitEighthBitAlt(char32_t c);
  void ReportMode(std::string_view sequence);
  void EmitExtended(std::uint8_t scanCode);
  void EmitOrdinary(std::uint8_t byte);

  std::vector<KeySequence> table_;
  ConsoleCharset charset_{"UTF-8"};
  std::string held_;
  std::int64_t heldSinceMs_ = 0;
  std::deque<std::uint8_t> keys_;
  bool redrawRequested_ = false;
  bool eighthBitAlt_ = false;
  bool textExpected_ = false;
  std::function<void(int, int)> modeReport_;
};

}  // namespace platform
