#pragma once
// The local keyboard of the door: keys as they come, but a typed character that CP437 has no
// code for (the key kNotInCp437) is dropped, and `onRefused` runs for it (the door beeps on the
// local screen), so no input of the door ever sees it.
#include <cstdint>
#include <deque>
#include <functional>

#include "platform/keyboard.h"

namespace platform {

class RefusedCharacterFilter final : public Keyboard {
 public:
  RefusedCharacterFilter(Keyboard& keys, std::function<void()> onRefused)
      : keys_(keys), onRefused_(std::move(onRefused)) {}

  bool KeyWaiting() override;
  std::uint8_t ReadKey() override;
  int PollFd() const override { return keys_.PollFd(); }
  int HeldKeyDelayMs() override { return keys_.HeldKeyDelayMs(); }

 private:
  Keyboard& keys_;
  std::function<void()> onRefused_;
  std::deque<std::uint8_t> ready_;  // the bytes of the next key
};

}  // namespace platform
