/*
 * Drives the modem pair with real time and two pseudo-terminals. Each turn of Run fires what is
 * due in the pair, delivers the modems' output, looks at closed ports and end conditions, and then
 * sleeps in poll until a descriptor is ready or the next deadline comes. Bytes read from a port go
 * into the pair, whose answers are picked up by Deliver on the next turn. The steps share now_,
 * which is read again at the start of each turn and after poll.
 */
#include "modemsim/simulator.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <utility>

namespace modemsim {
namespace {

constexpr Side kSides[] = {Side::kBbs, Side::kCaller};
// A closed port cannot be waited for in poll(), which reports its hang-up at once, again and
// again; whether it has been opened again is looked at this often instead.
constexpr Millis kClosedPortRecheck{100};
// Output for a terminal that does not read is kept up to this much, then dropped.
constexpr std::size_t kMaxPending = 64 * 1024;

}  // namespace

Simulator::Simulator(const Settings& settings)
    : settings_(settings),
      start_(SteadyClock::now()),
      now_(start_),
      transcript_(settings.run.transcriptFile, start_),
      pair_(settings.pair, *this, start_) {
  if (settings_.run.dropAfter) dropAt_ = start_ + *settings_.run.dropAfter;
  for (const Side side : kSides) {
    PortState& port = Port(side);
    port.open = !port.pty.SlaveHungUp();
    // A port nobody has opened yet must not count as finished, and PortsDone relies on this flag
    // to tell the difference.
    port.seenOpen = port.open;
    Note(std::string(SideName(side)) + " port is " + port.pty.SlavePath());
  }
  Note("the caller is connected to the bulletin board");
  WritePtyFile();
}

std::string Simulator::PtyListing() const {
  return "BBS_PTY=" + PtyPath(Side::kBbs) + "\nCALLER_PTY=" + PtyPath(Side::kCaller) + "\n";
}

// Written under another name and renamed, so a script waiting for the file never reads half of it.
void Simulator::WritePtyFile() const {
  const std::string& path = settings_.run.ptyFile;
  if (path.empty()) return;
  const std::string partial = path + ".partial";
  {
    std::ofstream file(partial, std::ios::trunc);
    file << PtyListing();
    // Flushing here brings a failed open or write to light before the rename puts the file in
    // place.
    if (!file.flush()) throw std::system_error(errno, std::generic_category(), "cannot write " + partial);
  }
  if (std::rename(partial.c_str(), path.c_str()) != 0) {
    throw std::system_error(errno, std::generic_category(), "cannot write " + path);
  }
}

RunEnd Simulator::Run(int stopFd) {
  const TimePoint endAt = start_ + settings_.run.timeLimit;
  for (;;) {
    now_ = SteadyClock::now();
    if (now_ >= endAt) {
      Note("time limit reached");
      return RunEnd::kTimeLimit;
    }
    if (dropAt_ && now_ >= *dropAt_) {
      // Cleared so that the drop happens once and its past moment no longer cuts the poll timeout
      // to zero.
      dropAt_.reset();
      LoseBbsCarrier("carrier dropped as told");
    }
    pair_.Tick(now_);
    Deliver();
    WatchClosedPorts();
    if (PortsDone()) {
      Note("both ports closed");
      return RunEnd::kPortsClosed;
    }

    std::array<pollfd, 3> fds{};
    std::array<Side, 3> sideOf{};
    nfds_t count = 0;
    fds[count++] = {.fd = stopFd, .events = POLLIN, .revents = 0};
    for (const Side side : kSides) {
      const PortState& port = Port(side);
      if (!port.pty.IsOpen() || !port.open) continue;
      sideOf[count] = side;
      // Writability is asked for only while output waits; a terminal with room would otherwise end
      // every poll at once.
      const short events = static_cast<short>(POLLIN | (port.pending.empty() ? 0 : POLLOUT));
      fds[count++] = {.fd = port.pty.Fd(), .events = events, .revents = 0};
    }
    if (::poll(fds.data(), count, PollTimeoutMs()) < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "poll");
    }
    now_ = SteadyClock::now();
    ++wakeups_;
    // The stop descriptor has the first slot and is looked at before the ports, so input from the
    // same wake-up is no longer read.
    if (fds[0].revents != 0) {
      Note("stopped");
      return RunEnd::kStopped;
    }
    for (nfds_t i = 1; i < count; ++i) {
      // Flushing comes before reading, because a read that finds the port closed throws the
      // pending output away.
      if (fds[i].revents & POLLOUT) Flush(sideOf[i]);
      if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) ReadFrom(sideOf[i], (fds[i].revents & POLLHUP) != 0);
    }
  }
}

int Simulator::PollTimeoutMs() const {
  TimePoint wakeAt = start_ + settings_.run.timeLimit;
  const auto consider = [&wakeAt](TimePoint at) { wakeAt = std::min(wakeAt, at); };
  if (dropAt_) consider(*dropAt_);
  if (const std::optional<TimePoint> due = pair_.NextDeadline()) consider(*due);
  for (const Side side : kSides) {
    const PortState& port = Port(side);
    if (!port.pty.IsOpen() || port.open) continue;
    consider(now_ + kClosedPortRecheck);
    // The end of the linger matters only while it is ahead; past it, the other port decides.
    const TimePoint lingerEnd = port.closedSince + settings_.run.linger;
    if (port.seenOpen && lingerEnd > now_) consider(lingerEnd);
  }
  // Rounded up, so that a wake-up never comes before the moment it waits for.
  const auto ms = std::chrono::ceil<Millis>(wakeAt - now_).count();
  // A moment 10.2 ms ahead gives 11, one already past gives 0, and a very distant one is capped at
  // what poll's int argument can hold.
  return static_cast<int>(std::clamp<decltype(ms)>(ms, 0, INT_MAX));
}

void Simulator::Deliver() {
  for (const Side side : kSides) {
    const std::string output = pair_.TakeOutput(side);
    if (output.empty()) continue;
    // Logged before the checks below, so the transcript also shows output that is then dropped.
    transcript_.Traffic(now_, side, "got", output);
    PortState& port = Port(side);
    if (!port.pty.IsOpen() || !port.open) {
      Note(std::string(SideName(side)) + " port closed: output dropped");
    } else if (port.pending.size() + output.size() > kMaxPending) {
      // The new output is dropped as a whole; what was already waiting is kept.
      Note(std::string(SideName(side)) + " terminal is not reading: output dropped");
    } else {
      port.pending += output;
      Flush(side);
    }
  }
  // The flag is cleared before the call because LoseBbsCarrier comes back into Deliver. Acting on
  // it only here lets the output taken above go out before the port closes.
  if (std::exchange(closeBbsAfterDelivery_, false)) LoseBbsCarrier("the caller hung up: carrier lost");
}

void Simulator::Flush(Side side) {
  PortState& port = Port(side);
  while (!port.pending.empty()) {
    const ssize_t written = ::write(port.pty.Fd(), port.pending.data(), port.pending.size());
    if (written < 0 && errno == EINTR) continue;
    // The terminal's buffer is full; the rest stays pending until poll reports room.
    if (written < 0 && errno == EAGAIN) return;
    if (written <= 0) {
      Note(std::string(SideName(side)) + " port does not take output: dropped");
      port.pending.clear();
      return;
    }
    port.pending.erase(0, static_cast<std::size_t>(written));
  }
}

void Simulator::ReadFrom(Side side, bool hungUp) {
  PortState& port = Port(side);
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(port.pty.Fd(), buffer, sizeof buffer);
    if (got > 0) {
      const std::string_view bytes(buffer, static_cast<std::size_t>(got));
      transcript_.Traffic(now_, side, "sent", bytes);
      pair_.FromTerminal(side, bytes, now_);
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    // After a hang-up no more input can be expected, so an empty buffer then counts as the end as
    // well.
    if (got < 0 && errno == EAGAIN && !hungUp) return;
    // EIO (or end of file): nobody holds the slave side open any more.
    return PortClosed(side);
  }
}

void Simulator::PortClosed(Side side) {
  PortState& port = Port(side);
  port.open = false;
  port.seenOpen = true;
  port.closedSince = now_;
  port.pending.clear();
  // The slave's settings can still be read through the master, and they decide whether this close
  // also hangs up the call.
  const bool dropsDtr = port.pty.SlaveHangsUpOnClose();
  Note(std::string(SideName(side)) + " port closed" + (dropsDtr ? " (hang-up on close)" : ""));
  if (dropsDtr) pair_.DropDtr(side);
}

void Simulator::WatchClosedPorts() {
  for (const Side side : kSides) {
    PortState& port = Port(side);
    // Closed ports are left out of poll, so a reopening is found by asking here. The poll later in
    // the same turn then includes the port.
    if (!port.pty.IsOpen() || port.open || port.pty.SlaveHungUp()) continue;
    port.open = true;
    port.seenOpen = true;
    Note(std::string(SideName(side)) + " port opened");
  }
}

void Simulator::LoseBbsCarrier(std::string_view why) {
  PortState& port = Port(Side::kBbs);
  // Once the master is closed a second request does nothing, which also ends the mutual calls with
  // Deliver.
  if (!port.pty.IsOpen()) return;
  Note(why);
  // The last chance for pending output: what the terminal does not take now is cleared below.
  if (port.open) Flush(Side::kBbs);
  port.pty.Close();
  port.open = false;
  port.pending.clear();
  // With the bulletin board's line gone, the call is over for the caller as well.
  pair_.DropDtr(Side::kBbs);
  // Passes on whatever the hang-up made the modems say, without waiting for the next turn.
  Deliver();
}

bool Simulator::PortsDone() const {
  return std::all_of(std::begin(kSides), std::end(kSides), [this](Side side) {
    const PortState& port = Port(side);
    // A master closed by a carrier loss is done at once. The other case needs a port that was
    // opened and has stayed closed for the linger; reopening it starts the count afresh at the
    // next close.
    if (!port.pty.IsOpen()) return true;
    return !port.open && port.seenOpen && now_ - port.closedSince >= settings_.run.linger;
  });
}

void Simulator::Note(std::string_view text) { transcript_.Note(now_, text); }

void Simulator::CallEnded(Side side) {
  // This call arrives from inside the pair, so the wish to close is only noted here and carried
  // out at the end of Deliver.
  if (side == Side::kCaller && settings_.run.closeOnHangup) closeBbsAfterDelivery_ = true;
}

}  // namespace modemsim
