#pragma once
// The local keyboard on a descriptor (standard input, or the sysop's terminal): bytes decoded by
// the KeyDecoder into PC key codes. A terminal's modes belong to TerminalModes; a pipe or a file
// is decoded the same way, and at its end no more local keys come.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/keyboard.h"

namespace platform {

class Clock;

class TerminalKeyboard final : public Keyboard {
 public:
  // The decoder's delays are measured on `clock`.
  explicit TerminalKeyboard(const Clock& clock, int fd = 0);
  TerminalKeyboard(const TerminalKeyboard&) = delete;
  TerminalKeyboard& operator=(const TerminalKeyboard&) = delete;

  bool KeyWaiting() override;
  std::uint8_t ReadKey() override;
  int PollFd() const override { return atEnd_ ? -1 : fd_; }
  int HeldKeyDelayMs() override;

  // Sequences of this terminal (from its terminfo description) beside the built-in ones.
  void AddSequences(const std::vector<KeySequence>& sequences) { decoder_.AddSequences(sequences); }
  // A redraw key (Ctrl-L, Alt-L) was among the keys read since the last call.
  bool TakeRedrawRequest();
  // Waits up to `ms` for input and decodes what came; false when nothing came in that time or
  // the input has ended.
  bool AwaitInput(int ms);
  void SetEighthBitAlt(bool on) { decoder_.SetEighthBitAlt(on); }
  void ExpectText(bool on) override { decoder_.ExpectText(on); }
  void SetCharset(ConsoleCharset charset) { decoder_.SetCharset(std::move(charset)); }
  void OnModeReport(std::function<void(int mode, int state)> report) { decoder_.OnModeReport(std::move(report)); }

 private:
  void ReadAvailable();

  const Clock& clock_;
  int fd_;
  bool atEnd_ = false;
  KeyDecoder decoder_;
};

}  // namespace platform
