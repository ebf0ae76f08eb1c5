#pragma once
// A keyboard that plays a script: key bytes, pauses with no key waiting (so the console runs its
// idle routine and the fake clock moves on), and checks run at their point in the script. When
// the script is used up it throws, so a test that waits for one key too many fails at once
// instead of hanging.
#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <variant>

#include "platform/keyboard.h"

namespace testsupport {

struct KeysRanOut : std::runtime_error {
  KeysRanOut() : std::runtime_error("the key script ran out") {}
};

class ScriptedKeyboard final : public platform::Keyboard {
 public:
  bool KeyWaiting() override {
    for (;;) {
      if (script_.empty()) throw KeysRanOut();
      if (auto* check = std::get_if<std::function<void()>>(&script_.front())) {
        auto run = std::move(*check);
        script_.pop_front();
        run();
        continue;
      }
      if (std::holds_alternative<NoKey>(script_.front())) {
        script_.pop_front();
        return false;
      }
      return true;
    }
  }
  std::uint8_t ReadKey() override {
    const std::uint8_t b = std::get<std::uint8_t>(script_.front());
    script_.pop_front();
    return b;
  }

  ScriptedKeyboard& Type(std::string_view text) {
    for (char c : text) Add<std::uint8_t>(static_cast<std::uint8_t>(c));
    return *this;
  }
  ScriptedKeyboard& Press(std::uint8_t key) {
    Add<std::uint8_t>(key);
    return *this;
  }
  ScriptedKeyboard& Extended(std::uint8_t scanCode, int times = 1) {
    for (int i = 0; i < times; ++i) {
      Add<std::uint8_t>(0);
      Add<std::uint8_t>(scanCode);
    }
    return *this;
  }
  // One wait with no key: the console's idle routine runs and the clock reaches its next second.
  ScriptedKeyboard& Pause() {
    Add<NoKey>();
    return *this;
  }
  // Runs check when the script reaches this point (the program is waiting for the next key).
  ScriptedKeyboard& Then(std::function<void()> check) {
    Add<std::function<void()>>(std::move(check));
    return *this;
  }
  bool Done() const { return script_.empty(); }

 private:
  struct NoKey {};
  // Each step is built in place: from a moved temporary variant, GCC's optimiser takes the
  // std::function inside for one that may be read uninitialised.
  template <class Step, class... Args>
  void Add(Args&&... args) {
    script_.emplace_back(std::in_place_type<Step>, std::forward<Args>(args)...);
  }
  std::deque<std::variant<std::uint8_t, NoKey, std::function<void()>>> script_;
};

}  // namespace testsupport
