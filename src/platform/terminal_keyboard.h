#pragma once
// The local keyboard on standard input: bytes decoded by the KeyDecoder into PC key codes. A
// terminal is put into raw mode (restored at the end and around a shell); a pipe or a file is
// decoded the same way, and at its end no more local keys come.
#include <termios.h>

#include <cstdint>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/keyboard.h"

namespace platform {

class Clock;

class TerminalKeyboard final : public Keyboard {
 public:
  // The decoder's delays are measured on `clock`.
  explicit TerminalKeyboard(const Clock& clock, int fd = 0);
  ~TerminalKeyboard() override;
  TerminalKeyboard(const TerminalKeyboard&) = delete;
  TerminalKeyboard& operator=(const TerminalKeyboard&) = delete;

  bool KeyWaiting() override;
  std::uint8_t ReadKey() override;
  int PollFd() const override { return atEnd_ ? -1 : fd_; }
  int HeldKeyDelayMs() override;

  // Sequences of this terminal (from its terminfo description) beside the built-in ones.
  void AddSequences(const std::vector<KeySequence>& sequences) { decoder_.AddSequences(sequences); }
  // The terminal back in the mode it had, for a shell, and raw again afterwards.
  void Suspend();
  void Resume();

 private:
  void ReadAvailable();

  const Clock& clock_;
  int fd_;
  bool isTerminal_ = false;
  bool atEnd_ = false;
  termios original_{};
  KeyDecoder decoder_;
};

}  // namespace platform
