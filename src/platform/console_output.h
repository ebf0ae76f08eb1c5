#pragma once
// What the local screen writes on its terminal, written without ever blocking the program: a
// terminal whose other side is not read (a stalled SSH session or tmux client) takes no more
// output once its buffer is full, and a program blocked in write() would hold up the caller's
// board with it. The bytes are queued and given to the terminal as far as it takes them; when it
// makes no progress taking them for kStallMs, the output is dropped for the rest of the run.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class Clock;

class ConsoleOutput {
 public:
  static constexpr std::int64_t kStallMs = 2000;

  // Writes to `fd`; a terminal is written through a description of its own that does not block
  // (the flag on `fd` itself is shared with the shell that started the program). Stalls are
  // measured on `clock`.
  ConsoleOutput(const Clock& clock, int fd);
  ~ConsoleOutput();
  ConsoleOutput(const ConsoleOutput&) = delete;
  ConsoleOutput& operator=(const ConsoleOutput&) = delete;

  // Queues the bytes and writes what the terminal takes now.
  void Write(std::string_view bytes);
  // Writes what is still queued as far as the terminal takes it now.
  void Flush() { Write({}); }
  // Waits for the queue to go out, for as long as the terminal keeps taking it.
  void Drain();
  // The terminal took nothing for kStallMs: nothing more is written to it.
  bool Dropped() const { return dropped_; }

 private:
  void Push();
  void Drop();

  const Clock& clock_;
  int fd_;
  bool ownFd_ = false;
  std::string queued_;
  std::int64_t waitingSinceMs_ = 0;  // since when the queued bytes wait without progress
  bool dropped_ = false;
};

}  // namespace platform
