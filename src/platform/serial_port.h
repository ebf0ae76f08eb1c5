#pragma once
// The caller's serial line with the FOSSIL services the kit uses: initialise (answering the
// FOSSIL signature), transmit with wait and time-out, receive, status, DTR, purge and CTS/RTS.
// TtyPort drives a POSIX tty; FakePort serves tests.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace platform {

// The answer of a FOSSIL driver to its initialisation services.
inline constexpr std::uint16_t kFossilSignature = 0x1954;
// The port number of the detection calls, which ask for the driver without naming a port.
inline constexpr std::uint8_t kNoPort = 0xFF;

// The two initialisation services: 1Ch is tried first, 04h is the classic one.
enum class FossilInit : std::uint8_t { kExtended = 0x1C, kStandard = 0x04 };

// What a status request reports.
struct LineStatus {
  bool dataReady = false;       // a received byte waits
  bool roomToTransmit = false;  // the line can take a byte now
  bool carrier = false;         // carrier detect
};

// The FOSSIL status word: AH bit 0 data ready, AH bit 5 room to transmit, AL bit 7 carrier.
constexpr std::uint16_t StatusWord(const LineStatus& s) {
  return static_cast<std::uint16_t>((s.dataReady ? 0x0100 : 0) | (s.roomToTransmit ? 0x2000 : 0) |
                                    (s.carrier ? 0x0080 : 0));
}

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  // The initialisation service on a port (0 = COM1 .. 3 = COM4) or kNoPort; the result is the
  // AX answer, kFossilSignature when the driver serves the call (and the port opened).
  virtual std::uint16_t Initialise(FossilInit service, std::uint8_t port) = 0;
  // Sends the bytes, waiting while the line cannot take them. False is the transmit time-out:
  // the line made no progress for a whole time-out period. On a line whose carrier is gone the
  // bytes are dropped and the result is true: the carrier watch reports that loss.
  virtual bool Transmit(std::span<const std::uint8_t> bytes) = 0;
  virtual LineStatus Status() = 0;
  // The next received byte; call only when Status().dataReady.
  virtual std::uint8_t Receive() = 0;
  virtual void SetDtr(bool on) = 0;
  virtual void PurgeInput() = 0;
  virtual void PurgeOutput() = 0;
  virtual void EnableCtsRts() = 0;
  // Bytes handed to the line that have not left it yet; a line that cannot tell has none.
  virtual std::size_t OutputWaiting() { return 0; }
  // A descriptor that poll() reports readable when a byte arrives or the line drops; -1 for none.
  virtual int PollFd() const { return -1; }
  // Why the last initialisation of a port did not answer: the device and the system's reason;
  // empty when it answered or the driver cannot tell.
  virtual std::string OpenFailure() const { return {}; }
  // The path of the line's device; empty when it has none.
  virtual std::string DeviceName() const { return {}; }
  // DTR is a modem-control line of the device, which a modem can hang up on (not so on a
  // pseudo-terminal, or where the lines are not wired); SetDtr(false) elsewhere hangs up the way
  // software does.
  virtual bool DtrWired() const { return false; }
  // The line itself is gone: the far side of a line without modem lines closed it, or the device
  // vanished. Nothing sent reaches anyone any more.
  virtual bool Gone() { return false; }
};

}  // namespace platform
