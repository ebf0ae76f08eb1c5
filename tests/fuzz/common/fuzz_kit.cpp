#include "common/fuzz_kit.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "doorkit/devices.h"
#include "platform/run_error.h"

namespace fuzzsupport {

void Require(bool condition, std::string_view what) {
  if (!condition) throw PropertyViolation(std::string(what));
}

FuzzKit::FuzzKit() : session(doorkit::Session()) {
  doorkit::ResetSession();
  // The table holds pointers to this object's members, which is why the destructor empties it
  // before they go.
  doorkit::KitDevices() = doorkit::Devices{&clock, &console, &port, &keyboard};
  session.ProgramDir = WorkDir();
}

FuzzKit::~FuzzKit() {
  doorkit::KitDevices() = doorkit::Devices{};
  doorkit::ResetSession();
}

// Gives the code of a program end or run-time error, or -1 when the call simply returns. Other
// exceptions pass through.
int ExitCodeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const platform::ProgramEnd& end) {
    return end.code;
  } catch (const platform::RunTimeError& error) {
    return error.Code();
  }
  return -1;
}

namespace {

// Removes the work directory when the process ends normally.
struct WorkDirectory {
  WorkDirectory() {
    // Memory-backed when the machine has it: the targets rewrite their files for every input.
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / "zqfuzz-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs the string's own buffer.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    // The trailing slash lets callers append a file name directly.
    path = pattern + "/";
    owner = ::getpid();
  }
  ~WorkDirectory() {
    if (::getpid() != owner) return;  // a forked child leaves the directory to its parent
    std::error_code ignored;
    // The error_code form does not report a failed removal by throwing, which a destructor must
    // not do.
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
  pid_t owner;
};

}  // namespace

const std::string& WorkDir() {
  static const WorkDirectory dir;
  return dir.path;
}

void WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::uint8_t InputBytes::Byte() { return pos_ < size_ ? data_[pos_++] : 0; }

std::uint16_t InputBytes::Word() {
  // Read in a statement of its own, since two Byte calls in one expression could run in either
  // order. With one byte left, the high half is 0.
  const std::uint16_t low = Byte();
  return static_cast<std::uint16_t>(low | (Byte() << 8));
}

std::span<const std::uint8_t> InputBytes::Take(std::size_t n) {
  // Asking for too much gives what is left, possibly nothing. The span points into the input and
  // is no copy.
  n = std::min(n, size_ - pos_);
  const std::span<const std::uint8_t> bytes(data_ + pos_, n);
  pos_ += n;
  return bytes;
}

std::uint64_t Hash(std::span<const std::uint8_t> bytes) {
  // FNV-1a: xor, then multiply, wrapping at 64 bits. Empty input returns this starting value.
  std::uint64_t h = 14695981039346656037ull;
  for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

}  // namespace fuzzsupport
