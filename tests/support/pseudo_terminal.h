#pragma once
// A pseudo-terminal pair whose other side the test holds, as a modem would hold the line of a
// serial port: what the door sends arrives here, what the test sends reaches the door.
#include <termios.h>

#include <string>
#include <string_view>

namespace testsupport {

class PseudoTerminal {
 public:
  // Raw, so what the door sends arrives unchanged, or with the modes a new terminal has, for a
  // test of what a program does to them.
  enum class Modes { kRaw, kAsCreated };
  explicit PseudoTerminal(Modes modes = Modes::kRaw);
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // The device the door opens (ZQ_COMn).
  const std::string& Name() const { return name_; }
  void Send(std::string_view bytes);
  // What arrives within `ms` (and up to 50 ms after each further piece).
  std::string Received(int ms = 200);
  // Reads until `text` has arrived or `ms` have passed; everything read so far.
  std::string ReceiveUntil(std::string_view text, int ms = 5000);
  // Gives the terminal a size, as a terminal window has one.
  void Resize(int rows, int cols);
  // The line's settings (the terminal side's, which the master shares), and new ones for it.
  termios Settings() const;
  void Apply(const termios& settings);
  // Hangs up the other side: the door sees its carrier go.
  void Close();

 private:
  int master_ = -1;
  std::string name_;
};

// Fills the terminal `device` with output up to what it holds, as another writer whose output
// nobody reads would: a program writing there next finds no room.
void FillTerminal(const std::string& device);

}  // namespace testsupport
