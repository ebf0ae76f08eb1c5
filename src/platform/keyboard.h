#pragma once
// The local keyboard as the BIOS gave it: a non-blocking test and a read that yields ordinary keys
// as their byte and extended keys as a zero byte followed by the PC scan code.
#include <cstdint>
#include <deque>
#include <string_view>

namespace platform {

// PC scan codes of the extended keys the programs use.
namespace scan {
inline constexpr std::uint8_t kShiftTab = 0x0F;
inline constexpr std::uint8_t kF1 = 0x3B;
inline constexpr std::uint8_t kF10 = 0x44;
inline constexpr std::uint8_t kHome = 0x47;
inline constexpr std::uint8_t kUp = 0x48;
inline constexpr std::uint8_t kPgUp = 0x49;
inline constexpr std::uint8_t kLeft = 0x4B;
inline constexpr std::uint8_t kRight = 0x4D;
inline constexpr std::uint8_t kEnd = 0x4F;
inline constexpr std::uint8_t kDown = 0x50;
inline constexpr std::uint8_t kPgDn = 0x51;
inline constexpr std::uint8_t kIns = 0x52;
inline constexpr std::uint8_t kDel = 0x53;
inline constexpr std::uint8_t kAltC = 0x2E;
inline constexpr std::uint8_t kAltD = 0x20;
inline constexpr std::uint8_t kAltH = 0x23;
inline constexpr std::uint8_t kAltJ = 0x24;
inline constexpr std::uint8_t kAltL = 0x26;
inline constexpr std::uint8_t kAltR = 0x13;
}  // namespace scan

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // A key byte is waiting.
  virtual bool KeyWaiting() = 0;
  // The next key byte; call only when KeyWaiting() is true.
  virtual std::uint8_t ReadKey() = 0;
  // A descriptor the kit can poll() for input, or -1 when there is none (a fake).
  virtual int PollFd() const { return -1; }
  // Milliseconds until a key held back without further input (a lone Esc, which might still be
  // the start of a key sequence) becomes waiting; -1 when nothing is held.
  virtual int HeldKeyDelayMs() { return -1; }
};

// Keys queued by a test.
class FakeKeyboard final : public Keyboard {
 public:
  bool KeyWaiting() override { return !bytes_.empty(); }
  std::uint8_t ReadKey() override {
    const std::uint8_t b = bytes_.front();
    bytes_.pop_front();
    return b;
  }
  void Type(std::string_view text) {
    for (char c : text) bytes_.push_back(static_cast<std::uint8_t>(c));
  }
  void Press(std::uint8_t key) { bytes_.push_back(key); }
  void PressExtended(std::uint8_t scanCode) {
    bytes_.push_back(0);
    bytes_.push_back(scanCode);
  }
  bool Empty() const { return bytes_.empty(); }

 private:
  std::deque<std::uint8_t> bytes_;
};

}  // namespace platform
