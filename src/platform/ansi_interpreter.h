#pragma once
// The console driver of the local screen: applies the local byte stream to the TextScreen the way
// a DOS console with an ANSI driver shows it. Handles SGR colours (mapped to PC attributes),
// cursor positioning and movement, save and restore, erase in display and line, and CR, LF, BS,
// BEL, TAB and FF; everything else is consumed and ignored.
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/ansi_parser.h"
#include "platform/text_screen.h"

namespace platform {

class AnsiInterpreter final : private AnsiHandler {
 public:
  explicit AnsiInterpreter(TextScreen& screen);
  void Feed(std::string_view bytes) { parser_.Feed(bytes); }
  // Feeds bytes until one leaves the cursor below lastRow; how many bytes were taken.
  std::size_t FeedAbove(std::string_view bytes, int lastRow) {
    return parser_.FeedUntil(bytes, [this, lastRow] { return screen_.CursorRow() > lastRow; });
  }
  // The attribute text is written in now.
  std::uint8_t Attribute() const;
  // Called for each BEL.
  void OnBell(std::function<void()> bell) { bell_ = std::move(bell); }

 private:
  void Print(std::uint8_t ch) override;
  std::size_t PrintRun(std::string_view run) override;
  void Execute(std::uint8_t control) override;
  void CsiDispatch(const CsiSequence& sequence) override;
  void EscDispatch(std::uint8_t intermediate, std::uint8_t final) override;

  void SelectGraphicRendition(const CsiSequence& sequence);
  void EraseInDisplay(int mode);
  void EraseInLine(int mode);
  void LineFeed();
  void MoveCursor(int row, int col) { screen_.SetCursor(row, col); }

  TextScreen& screen_;
  AnsiParser parser_{*this};
  std::function<void()> bell_;
  // SGR state: PC colour numbers 0..7 and the modifiers.
  int fg_ = 7;
  int bg_ = 0;
  bool bold_ = false;
  bool blink_ = false;
  bool reverse_ = false;
  bool conceal_ = false;
  int savedRow_ = 1;
  int savedCol_ = 1;
};

// The PC colour of an ANSI colour number 0..7 and back (the same exchange of red and blue, cyan
// and yellow both ways).
constexpr int PcColorFromAnsi(int ansi) {
  constexpr int kMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kMap[ansi & 7];
}
constexpr int AnsiColorFromPc(int pc) { return PcColorFromAnsi(pc); }

}  // namespace platform
