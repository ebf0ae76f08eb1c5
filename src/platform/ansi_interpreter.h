#pragma once
// The console driver of the local screen: applies the local byte stream to the TextScreen the way
// a DOS console with an ANSI driver shows it. Handles SGR colours (mapped to PC attributes),
// cursor positioning and movement, save and restore, erase in display and line, and CR, LF, BS,
// BEL, TAB and FF; everything else is consumed and ignored.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/ansi_parser.h"
#include "platform/text_screen.h"

namespace platform {

// What the writer of some bytes knows of them.
enum class TextForm {
  kUnchecked,
  // Whole lines of text and colour sequences (ESC [, digits and ';', m), each ending in CR LF,
  // with no other control byte: a writer that has looked at every byte says so, and the bytes
  // need not be checked again.
  kColourLines,
};

class AnsiInterpreter final : private AnsiHandler {
 public:
  explicit AnsiInterpreter(TextScreen& screen);
  void Feed(std::string_view bytes) { parser_.Feed(bytes); }
  // Feeds bytes until one leaves the cursor below lastRow; how many bytes were taken.
  std::size_t FeedAbove(std::string_view bytes, int lastRow) {
    return parser_.FeedUntil(bytes, [this, lastRow] { return screen_.CursorRow() > lastRow; });
  }
  // Skips the lines of `bytes` that scroll off the screen before its end, when the cursor is on
  // `bottom`, the last of the rows that scroll, and the bytes are text, CR, LF and colour
  // sequences only: each of their line ends then scrolls, so a line with `bottom` more line ends
  // after it changes nothing that stays in sight but the colours in force, the cursor's column
  // and, where `blankKeepsColours` (the status line's scroll, which blanks the new last row in
  // the colours it had), the colours of the last row. Leaves the screen and the colours as
  // feeding the skipped bytes would have left them, the rows that the rest of the bytes scroll
  // off excepted; how many bytes were skipped (none when the bytes are of another kind). Of the
  // skipped bytes, only the form of their control bytes is checked throughout (not even that for
  // colour lines); their ends are read for where the colours were last reset, the last CR and the
  // text that last reached each column.
  std::size_t SkipLinesScrolledOff(std::string_view bytes, int bottom, bool blankKeepsColours, TextForm form);
  // The attribute text is written in now.
  std::uint8_t Attribute() const { return rendition_.Attribute(); }
  // Called for each BEL.
  void OnBell(std::function<void()> bell) { bell_ = std::move(bell); }

 private:
  void Print(std::uint8_t ch) override;
  std::size_t PrintRun(std::string_view run) override;
  void Execute(std::uint8_t control) override;
  void CsiDispatch(const CsiSequence& sequence) override;
  void EscDispatch(std::uint8_t intermediate, std::uint8_t final) override;

  // SGR state: PC colour numbers 0..7 and the modifiers.
  struct Rendition {
    int fg = 7;
    int bg = 0;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool conceal = false;
    std::uint8_t Attribute() const;
    void Select(const CsiSequence& sequence);
    // Whether the selection sets everything whatever was in force before: it holds a reset (a
    // 0, or a parameter left empty).
    static bool Resets(const CsiSequence& sequence);
  };

  // Where text, CR, LF and colour sequences leave the cursor's column and the colours.
  struct PlainState {
    Rendition rendition;
    int col;
  };
  // The colours text left in the columns of the last row, and which columns text reached.
  struct LastRowColours {
    std::array<std::uint8_t, TextScreen::kCols> attr{};
    std::array<bool, TextScreen::kCols> reached{};
    // Takes the earlier text's colours in the columns it reached and this did not.
    void TakeUnreached(const LastRowColours& earlier);
    bool AllReached() const;
  };
  // The state at `at` of `plain` (text, CR, LF and colour sequences only) fed from the cursor's
  // column and the colours in force: from the colour sequences back to the last that resets and
  // the text since the last CR, so only the end of the bytes before is read.
  PlainState PlainStateAt(std::string_view plain, std::size_t at) const;
  // The colours the text of plain[from, to) leaves in the columns of the last row, fed from
  // `state` with the cursor on that row all along (each line end scrolls).
  static void ColourLastRow(std::string_view plain, std::size_t from, std::size_t to, PlainState state,
                            LastRowColours& lastRow);

  void SelectGraphicRendition(const CsiSequence& sequence) { rendition_.Select(sequence); }
  void EraseInDisplay(int mode);
  void EraseInLine(int mode);
  void LineFeed();
  void MoveCursor(int row, int col) { screen_.SetCursor(row, col); }

  TextScreen& screen_;
  AnsiParser parser_{*this};
  std::function<void()> bell_;
  Rendition rendition_;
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
