#pragma once
// The modem pair running on real pseudo-terminals in a thread of the test, with quick timings,
// and a terminal on each side: `door` on the bulletin board's side, `caller` on the other.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "modemsim/settings.h"
#include "modemsim/simulator.h"
#include "modemsim/terminal_line.h"

namespace modemsim {

// The quick timings of the tests, then `extra` command-line options.
Settings QuickSettings(const std::vector<std::string>& extra = {});

class LiveModems {
 public:
  explicit LiveModems(const Settings& settings);
  ~LiveModems();
  LiveModems(const LiveModems&) = delete;
  LiveModems& operator=(const LiveModems&) = delete;

  const std::string& Path(Side side) const { return simulator_.PtyPath(side); }
  std::uint64_t Wakeups() const { return simulator_.Wakeups(); }
  // Opens the terminals of both sides.
  void OpenBoth();
  // How the run ended; waits for it at most `patience`.
  std::optional<RunEnd> WaitForEnd(Millis patience);

  // Expects `text` on the terminal within a few seconds.
  static void Expect(TerminalLine& line, std::string_view text);
  // Sends the guarded "+++" of the quick settings.
  static void Escape(TerminalLine& line);

  std::unique_ptr<TerminalLine> door;
  std::unique_ptr<TerminalLine> caller;

 private:
  Simulator simulator_;
  int stopPipe_[2] = {-1, -1};
  std::future<RunEnd> run_;
};

}  // namespace modemsim
