#pragma once
// What every fuzz target shares: a fresh kit for each input (fake clock, model console, fake line
// and keyboard), a work directory for the files an input becomes, a way to run kit code that may
// end the program, and the check that reports a broken property.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "doorkit/session.h"
#include "platform/clock.h"
#include "platform/fake_port.h"
#include "platform/keyboard.h"
#include "platform/local_console.h"

namespace fuzzsupport {

// A property of the code under test did not hold for an input. Deliberately not a
// std::runtime_error, so that no handler for the program's own run-time faults swallows it.
class PropertyViolation : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Throws PropertyViolation with `what` when condition is false.
void Require(bool condition, std::string_view what);

// A fresh session with fake devices installed for the lifetime of the object; the previous
// devices and a fresh session come back at the end.
class FuzzKit {
 public:
  FuzzKit();
  ~FuzzKit();
  FuzzKit(const FuzzKit&) = delete;
  FuzzKit& operator=(const FuzzKit&) = delete;

  platform::FakeClock clock{platform::DateTime{1993, 3, 16, 14, 5, 9}};
  platform::ModelConsole console;
  platform::FakePort port{clock};
  platform::FakeKeyboard keyboard;
  doorkit::DoorSession& session;
};

// Runs kit code that may end the program (ProgramEnd) or fault (RunTimeError), the two ways the
// program is allowed to leave on bad input. Returns the exit code, or -1 when `call` returned.
int ExitCodeOf(const std::function<void()>& call);

// A directory of this process for the files made from an input, ending in "/". Targets rewrite
// the files they need for every input.
const std::string& WorkDir();
void WriteFile(const std::string& path, std::span<const std::uint8_t> bytes);
std::string ReadFile(const std::string& path);

// Reads an input from the front: single bytes and runs of bytes, zeros once it is used up.
class InputBytes {
 public:
  InputBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte();
  std::uint16_t Word();
  // The next n bytes (fewer at the end of the input).
  std::span<const std::uint8_t> Take(std::size_t n);
  std::span<const std::uint8_t> Rest() { return Take(size_ - pos_); }
  std::size_t Left() const { return size_ - pos_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// A 64-bit FNV-1a hash, for choices derived from a whole input (so a seed stays a plain file of
// the format it stands for).
std::uint64_t Hash(std::span<const std::uint8_t> bytes);

inline std::string_view AsText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace fuzzsupport
