#pragma once
// Debian's iaxmodem, a soft modem with a full Hayes command interpreter that nobody on the project
// wrote, on a pseudo-terminal of its own, placing its calls over IAX2 to the test's own peer
// (iax_peer.py) on 127.0.0.1. Both run in a temporary directory of their own and are killed with
// the object.
#include <optional>
#include <string>
#include <vector>

#include "child_program.h"
#include "support/temp_dir.h"

namespace testsupport {

class SoftModem {
 public:
  // Why iaxmodem cannot run on this machine (not installed, not root, as it insists on), or
  // nothing when it can.
  static std::optional<std::string> Unavailable();

  // The peer plays `outcomes` to the modem's calls in turn, the last one to every further call:
  // "busy", "refuse", "answer", "silent" or "ring" (see iax_peer.py). Throws std::runtime_error
  // when either program does not come up.
  explicit SoftModem(const std::vector<std::string>& outcomes);
  ~SoftModem();
  SoftModem(const SoftModem&) = delete;
  SoftModem& operator=(const SoftModem&) = delete;

  // The modem's side of its pseudo-terminal, open for reading and writing in raw mode, as a
  // serial program opens a modem.
  int Line() const { return line_; }
  // The peer's account of the calls: "call 1 to 5551234: busy", "call 1: the modem hung up".
  std::string PeerLog() const;
  // What iaxmodem and the peer wrote on their standard output and error, for a failure's message.
  std::string Output() const;

 private:
  TempDir dir_;
  std::optional<ChildProgram> peer_;
  std::optional<ChildProgram> modem_;
  int line_ = -1;
};

}  // namespace testsupport
