#pragma once
// A terminal emulator of the test's own on a pseudo-terminal, as far as the Alt key mode goes:
// like xterm it answers each query of mode 1036 (DECRQM) a few milliseconds after it arrives,
// with the mode's state at that point, and takes the mode's set and reset. Everything the
// program writes is kept. The terminal side (the device a program runs on) is held open by the
// test as a shell would hold it, so what is left to read there after the program can be seen.
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testsupport {

class DelayedAnsweringTerminal {
 public:
  // `modeOn`: the mode as the sysop's settings have it before the program; `answers`: false for
  // a terminal that does not know the query.
  explicit DelayedAnsweringTerminal(bool modeOn, bool answers = true, int rows = 25, int cols = 80,
                             std::chrono::milliseconds answerDelay = std::chrono::milliseconds(5));
  ~DelayedAnsweringTerminal();
  DelayedAnsweringTerminal(const DelayedAnsweringTerminal&) = delete;
  DelayedAnsweringTerminal& operator=(const DelayedAnsweringTerminal&) = delete;

  // The device a program runs on.
  const std::string& Name() const { return name_; }
  // Bytes typed on the terminal's keyboard.
  void Type(std::string_view bytes);
  bool ModeOn();
  // Everything the program wrote so far (with the marks the terminal writes to know that).
  std::string Output();
  // Waits up to `patience` for `text` among what the program writes after the first `from`
  // bytes of its output; true when it came.
  bool WaitForOutput(std::string_view text, std::size_t from = 0,
                     std::chrono::milliseconds patience = std::chrono::seconds(10));
  // Answers still to be sent, as they would reach whatever reads the terminal next.
  int AnswersDue();
  // Waits until no answer is due and the answers sent have had time to arrive; then the bytes
  // waiting on the terminal side to be read (what a shell would get), taken off it.
  std::string LeftToRead();
  // The terminal side's modes as `stty -g` would show them.
  std::string Modes() const;

 private:
  struct Due {
    std::chrono::steady_clock::time_point at;
    std::string answer;
  };
  std::unique_lock<std::mutex> Taken();
  void Serve();
  void Scan();

  int master_ = -1;
  int terminal_ = -1;
  std::string name_;
  bool answers_;
  std::chrono::milliseconds delay_;
  std::mutex mutex_;
  bool modeOn_;
  std::string output_;
  std::size_t scanned_ = 0;
  std::atomic<int> marks_{0};
  std::vector<Due> due_;
  std::atomic<bool> stop_{false};
  std::thread server_;
};

}  // namespace testsupport
