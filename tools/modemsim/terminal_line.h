#pragma once
// A serial line as a terminal program uses it: open the device raw, send bytes, wait for a text
// to arrive. The scripted caller talks through one, and so do the tests that play the door.
#include <iosfwd>
#include <string>
#include <string_view>

#include "modemsim/modem_types.h"

namespace modemsim {

class TerminalLine {
 public:
  // Opens the device in raw mode without making it the controlling terminal; throws
  // std::system_error.
  explicit TerminalLine(const std::string& device);
  ~TerminalLine();
  TerminalLine(const TerminalLine&) = delete;
  TerminalLine& operator=(const TerminalLine&) = delete;

  // Every byte received is also written to `sink` (null: nowhere).
  void RecordTo(std::ostream* sink) { sink_ = sink; }
  // Whether closing the line drops DTR (HUPCL), which makes the modem hang up.
  void SetHangUpOnClose(bool hangUp);
  void Close();

  // Sends all of `bytes`; throws std::runtime_error when the line takes none for `patience`.
  void Send(std::string_view bytes, Millis patience = Millis(10'000));
  // Waits until `text` has arrived after the end of the last match; true when it did before
  // `deadline`. The match then ends there.
  bool WaitFor(std::string_view text, TimePoint deadline);
  // Receives whatever comes until `until`.
  void Listen(TimePoint until);
  // The other side has closed the line (for a pseudo-terminal: its master went away).
  bool Lost() const { return lost_; }
  const std::string& Received() const { return received_; }
  // What arrived after the end of the last match.
  std::string_view Unmatched() const { return std::string_view(received_).substr(matchEnd_); }

 private:
  // Takes what has arrived, waiting for it until `deadline`; false when nothing came.
  bool Receive(TimePoint deadline);

  int fd_ = -1;
  std::ostream* sink_ = nullptr;
  std::string received_;
  std::size_t matchEnd_ = 0;
  bool lost_ = false;
};

}  // namespace modemsim
