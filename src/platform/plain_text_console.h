#pragma once
// The local screen on a terminal whose type cannot be drawn (TERM=dumb, or one without a
// description): the model is kept as headless, and the local byte stream goes to the terminal
// as plain text in its own character set: every escape and control sequence taken out, CP437
// written in the locale's encoding (ASCII stand-ins where it lacks a character), and of the
// control bytes only those a plain terminal knows (CR, LF, BS, BEL, TAB).
#include <string>
#include <string_view>

#include "platform/ansi_parser.h"
#include "platform/console_charset.h"
#include "platform/local_console.h"

namespace platform {

class PlainTextConsole final : public ModelConsole, private AnsiHandler {
 public:
  PlainTextConsole(const ConsoleCharset& charset, int outFd) : charset_(charset), outFd_(outFd) {}

 protected:
  void Emit(std::string_view bytes) override;

 private:
  void Print(std::uint8_t ch) override;
  void Execute(std::uint8_t control) override;
  void CsiDispatch(const CsiSequence&) override {}
  void EscDispatch(std::uint8_t, std::uint8_t) override {}

  const ConsoleCharset& charset_;
  int outFd_;
  AnsiParser parser_{*this};
  std::string text_;  // the text of the write in hand
};

}  // namespace platform
