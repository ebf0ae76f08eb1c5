#pragma once
// The FOSSIL services over a POSIX tty: COM1..COM4 are the lines named by ZQ_COM1..ZQ_COM4
// (default /dev/ttyS0../dev/ttyS3): a device opened by name, or a descriptor the door inherited
// from the program that started it ("-" standard input, "fd:N" descriptor N). The port is taken
// as the bulletin board left it: its speed and data format stay, and nothing the door does at
// exit drops the caller's line.
#include <termios.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/line_settings.h"
#include "platform/serial_port.h"

namespace platform {

class Clock;

// The ZQ_COMn text of a FOSSIL port number (0 = COM1): a device, or an inherited descriptor.
std::string ComDeviceName(std::uint8_t port);
// The descriptor a line name stands for when it names an inherited one ("-" is standard input,
// "fd:N" descriptor N); nothing for a device name.
std::optional<int> InheritedDescriptor(std::string_view lineName);
// The line name as the sysop's messages show it: the device, "standard input" or "descriptor N".
std::string LineDescription(std::string_view lineName);
// Both descriptors are the same terminal (or the same open file).
bool SameTerminal(int fd, int other);
// `path` names the terminal device that `fd` is open on (the same device number, whatever name
// or link leads to it), told without opening the path.
bool NamesTerminalOf(const std::string& path, int fd);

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

  // The driver answers every detection call; a port answers when its line opens as a tty.
  std::uint16_t Initialise(FossilInit service, std::uint8_t port) override;
  bool Transmit(std::span<const std::uint8_t> bytes) override;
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
  bool DtrWired() const override { return fd_ >= 0 && UsesModemLines(); }
  bool Gone() override;

  // Opens a device by name (Initialise does this for COM1..COM4).
  bool Open(const std::string& device);
  // Takes an inherited descriptor as the line; it is never closed, and its file status flags are
  // given back as they were. `description` names it in OpenFailure().
  bool Adopt(int fd, const std::string& description);
  bool HasModemLines() const { return modemLines_; }
  // Gives a port a line name of its own in place of its ZQ_COMn setting (a descriptor a drop
  // file names).
  void NameLine(std::uint8_t port, std::string lineName);

 private:
  bool TakeLine(int fd, const std::string& description, const std::string& device);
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
  bool inherited_ = false;
  int inheritedFlags_ = 0;  // the file status flags of an inherited line, given back at close
  int openPort_ = -1;
  bool modemLines_ = false;
  bool hungUp_ = false;  // the other side of a line without modem lines has gone
  std::string openFailure_;
  termios original_{};
  int namedPort_ = -1;
  std::string namedLine_;
  std::deque<std::uint8_t> received_;
};

}  // namespace platform
