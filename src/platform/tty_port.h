#pragma once
// The FOSSIL services over a POSIX tty: COM1..COM4 are the devices named by ZQ_COM1..ZQ_COM4
// (default /dev/ttyS0../dev/ttyS3). The port is taken as the bulletin board left it: its speed
// and data format stay, and nothing the door does at exit drops the caller's line.
#include <termios.h>

#include <cstdint>
#include <deque>
#include <string>

#include "platform/line_settings.h"
#include "platform/serial_port.h"

namespace platform {

class Clock;

// The device of a FOSSIL port number (0 = COM1).
std::string ComDeviceName(std::uint8_t port);

class TtyPort final : public SerialPort {
 public:
  static constexpr int kTransmitTimeoutMs = 60'000;

  // Waits (the guard times of the software hang-up, the transmit time-out) go through `clock`.
  explicit TtyPort(Clock& clock, int transmitTimeoutMs = kTransmitTimeoutMs,
                   LineSettings settings = LineSettingsFromEnvironment());
  // Puts back the settings the port had, except that HUPCL stays cleared unless the settings
  // restore it, so closing it keeps DTR up for a caller who goes back to the bulletin board.
  ~TtyPort() override;
  TtyPort(const TtyPort&) = delete;
  TtyPort& operator=(const TtyPort&) = delete;

  // The driver answers every detection call; a port answers when its device opens as a tty.
  std::uint16_t Initialise(FossilInit service, std::uint8_t port) override;
  bool Transmit(std::span<const std::uint8_t> bytes) override;
  std::size_t TransmitNow(std::span<const std::uint8_t> bytes) override;
  LineStatus Status() override;
  std::uint8_t Receive() override;
  void SetDtr(bool on) override;
  void PurgeInput() override;
  void PurgeOutput() override;
  void EnableCtsRts() override;
  std::size_t OutputWaiting() override;
  int PollFd() const override { return fd_; }
  std::string OpenFailure() const override { return openFailure_; }
  std::string DeviceName() const override { return device_; }

  // Opens a device by name (Initialise does this for COM1..COM4).
  bool Open(const std::string& device);
  bool HasModemLines() const { return modemLines_; }

 private:
  void Close();
  void ReadAvailable();
  void HayesHangUp();

  // Whether the carrier and DTR are the modem-control lines of the device.
  bool UsesModemLines() const { return modemLines_ && !settings_.ignoreCarrier; }

  Clock& clock_;
  int transmitTimeoutMs_;
  LineSettings settings_;
  std::string device_;
  int fd_ = -1;
  int openPort_ = -1;
  bool modemLines_ = false;
  bool hungUp_ = false;  // the other side of a line without modem lines has gone
  std::string openFailure_;
  termios original_{};
  std::deque<std::uint8_t> received_;
};

}  // namespace platform
