/*
 * Runs a simulator in its own thread and puts a terminal on each of its two ports. A byte in
 * stopPipe_ is the signal for the run to stop; the destructor sends it and waits for the thread
 * before closing the pipe the thread was given. OpenBoth must come before any use of door or
 * caller.
 */
#include "live_modems.h"

#include <unistd.h>

#include "modemsim/text_escapes.h"

namespace modemsim {
namespace {

using namespace std::chrono_literals;

constexpr Millis kQuickGuard = 200ms;
constexpr Millis kPatience = 5s;

}  // namespace

Settings QuickSettings(const std::vector<std::string>& extra) {
  std::vector<std::string> args = {"--guard",         "200ms", "--dial-delay", "50ms",   "--ring-interval",
                                   "150ms",           "--connect-delay", "50ms", "--linger", "100ms",
                                   "--time-limit",    "30s"};
  args.insert(args.end(), extra.begin(), extra.end());
  return ParseArguments(args);
}

LiveModems::LiveModems(const Settings& settings) : simulator_(settings) {
  if (::pipe(stopPipe_) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  // Started last, since the thread uses the pipe's read end at once.
  run_ = std::async(std::launch::async, [this] { return simulator_.Run(stopPipe_[0]); });
}

LiveModems::~LiveModems() {
  door.reset();
  caller.reset();
  const char stop = 's';
  [[maybe_unused]] const ssize_t written = ::write(stopPipe_[1], &stop, 1);
  // The future is no longer valid once WaitForEnd has taken its result, and waiting on it then
  // would be undefined.
  if (run_.valid()) run_.wait();
  ::close(stopPipe_[0]);
  ::close(stopPipe_[1]);
}

void LiveModems::OpenBoth() {
  door = std::make_unique<TerminalLine>(Path(Side::kBbs));
  caller = std::make_unique<TerminalLine>(Path(Side::kCaller));
}

std::optional<RunEnd> LiveModems::WaitForEnd(Millis patience) {
  if (run_.wait_for(patience) != std::future_status::ready) return std::nullopt;
  // get() empties the future, so the end of a run can be fetched only once.
  return run_.get();
}

void LiveModems::Expect(TerminalLine& line, std::string_view text) {
  EXPECT_TRUE(line.WaitFor(text, SteadyClock::now() + kPatience))
      << "waiting for \"" << Escaped(text) << "\", got \"" << Escaped(line.Unmatched()) << "\"";
}

void LiveModems::Escape(TerminalLine& line) {
  // Keeps the line silent for 300 ms, the 200 ms guard plus a margin, before the plus signs go
  // out.
  line.Listen(SteadyClock::now() + kQuickGuard + 100ms);
  line.Send("+++");
  Expect(line, "\r\nOK\r\n");
}

}  // namespace modemsim
