#pragma once
// The local keyboard as the BIOS gave it: a non-blocking test and a read that yields ordinary keys
// as their byte and extended keys as a zero byte followed by the PC scan code.
#include <cstdint>
#include <deque>
#include <string_view>

#include "platform/key_codes.h"

namespace platform {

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
  // Whether a letter is expected (a text field, a chat line): a character with its eighth bit
  // set is then always the character, never Alt and a letter.
  virtual void ExpectText(bool) {}
};

// Expects text from `keyboard` (none: no local keys) while it lives.
class TextExpected {
 public:
  explicit TextExpected(Keyboard* keyboard) : keyboard_(keyboard) {
    if (keyboard_ != nullptr) keyboard_->ExpectText(true);
  }
  ~TextExpected() {
    if (keyboard_ != nullptr) keyboard_->ExpectText(false);
  }
  TextExpected(const TextExpected&) = delete;
  TextExpected& operator=(const TextExpected&) = delete;

 private:
  Keyboard* keyboard_;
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
    bytes_.push_back(scan::kExtendedLead);
    bytes_.push_back(scanCode);
  }
  bool Empty() const { return bytes_.empty(); }

 private:
  std::deque<std::uint8_t> bytes_;
};

}  // namespace platform
