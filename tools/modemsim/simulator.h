#pragma once
// Runs the modem pair on two pseudo-terminals: the bulletin board's side and the caller's side.
//
// Carrier: a pseudo-terminal has no modem-control lines, so the door's serial layer counts the
// carrier as present while the master side here is open, and as lost once it is closed. The
// bulletin board's master therefore stays open for the whole run, through hang-ups and redials,
// and is closed (the door sees carrier lost, its reads end) only when told: --drop-after, or
// --close-on-hangup when the caller ends a call. Once closed, that side's pseudo-terminal is gone.
//
// A terminal closing its port drops DTR only when its settings ask for a hang-up on close
// (HUPCL), as on a serial port; the door clears HUPCL so that its exit leaves the call up.
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "modemsim/modem_pair.h"
#include "modemsim/pty_master.h"
#include "modemsim/settings.h"
#include "modemsim/transcript.h"

namespace modemsim {

enum class RunEnd {
  kPortsClosed,  // both ports were opened and have been closed again
  kStopped,      // the stop descriptor became readable (a signal, or a test)
  kTimeLimit,
};

class Simulator final : private LineEvents {
 public:
  // Opens both pseudo-terminals, the transcript and the pty file; throws std::system_error.
  explicit Simulator(const Settings& settings);
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  const std::string& PtyPath(Side side) const { return Port(side).pty.SlavePath(); }
  // "BBS_PTY=/dev/pts/N" and "CALLER_PTY=/dev/pts/M" lines, as printed and written to the pty file.
  std::string PtyListing() const;
  // Runs until the ports are done with, the time limit, or `stopFd` becomes readable.
  RunEnd Run(int stopFd);
  // How often the run has woken from poll(): an idle run wakes only for its rechecks.
  std::uint64_t Wakeups() const { return wakeups_; }

 private:
  struct PortState {
    PtyMaster pty;
    bool open = true;      // a slave that was never opened cannot be told from an open one
    bool seenOpen = false;
    TimePoint closedSince;
    std::string pending;  // output the terminal has not taken yet
  };

  PortState& Port(Side side) { return ports_[static_cast<int>(side)]; }
  const PortState& Port(Side side) const { return ports_[static_cast<int>(side)]; }

  void Note(std::string_view text) override;
  void CallEnded(Side side) override;

  void WritePtyFile() const;
  void Deliver();
  void Flush(Side side);
  // Reads all that has arrived; `hungUp`: poll() reported the slave side closed.
  void ReadFrom(Side side, bool hungUp);
  void PortClosed(Side side);
  void WatchClosedPorts();
  void LoseBbsCarrier(std::string_view why);
  bool PortsDone() const;
  int PollTimeoutMs() const;

  Settings settings_;
  TimePoint start_;
  TimePoint now_;
  Transcript transcript_;
  std::array<PortState, 2> ports_;
  ModemPair pair_;
  std::optional<TimePoint> dropAt_;
  bool closeBbsAfterDelivery_ = false;
  std::atomic<std::uint64_t> wakeups_ = 0;
};

}  // namespace modemsim
