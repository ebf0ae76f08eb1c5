#pragma once
// A terminal emulated on a pseudo-terminal for the real programs: it keeps every byte the
// program writes, answers the Alt-key mode queries as xterm does (with the mode as it stands, set
// or reset by the program), and types keys. What it receives is the raw byte stream, for tests
// of exactly which bytes reach a terminal.
#include <string>
#include <string_view>

#include "support/pseudo_terminal.h"

namespace testsupport {

class AnsweringTerminal {
 public:
  // An 80 by 25 terminal.
  AnsweringTerminal();

  const std::string& Name() const { return pty_.Name(); }
  void Type(std::string_view bytes) { pty_.Send(bytes); }
  // Reads (and answers) for `ms`; true as soon as `text` has arrived, when one is given.
  bool Pump(int ms, std::string_view text = {});
  // Everything the program wrote so far.
  const std::string& Received() const { return received_; }

 private:
  void Answer();

  PseudoTerminal pty_;
  std::string received_;
  std::size_t answeredUpTo_ = 0;
  bool metaSendsEscape_ = false;
};

// Text with every control sequence (ESC [ ... final) removed; other escapes stay.
std::string WithoutControlSequences(std::string_view bytes);
// The characters drawn in the terminal's line-drawing set: the text after each ESC ( 0 (or shift
// out) up to the next ESC ( B (or shift in), control codes and sequences removed.
std::string LineDrawingText(std::string_view bytes);

}  // namespace testsupport
