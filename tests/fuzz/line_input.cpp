// ReadLine and ReadPhone fed whatever a caller's modem and the local keyboard deliver: the input
// either ends with Enter (or a full number) or, once the bytes run out, with the carrier lost
// (remote) or the time limit (local); and what it returns has the form its mode promises.
#include <algorithm>
#include <cstdint>
#include <string>

#include "common/fuzz_kit.h"
#include "doorkit/fossil.h"
#include "doorkit/input.h"

namespace {

using fuzzsupport::Require;

constexpr int kCarrierLost = 1;
constexpr int kTimeLimit = 2;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void RequireLine(const std::string& line, int mode, std::size_t maxLength) {
  Require(line.size() <= maxLength, "the line is at most maxLength long");
  for (char c : line) {
    const auto key = static_cast<std::uint8_t>(c);
    // A NUL from the line is kept: the list of ignored keys does not name it.
    Require((key == 0 || key >= 7) && key < 128 && key != 9 && key != 14 && key != 15 && !(key >= 17 && key <= 28) && key != 13,
            "the line holds no ignored key");
    Require(key != 8 && key != 16 && key != 127, "erasing keys erase instead of standing in the line");
    if (mode == 1) Require(!(c >= 'a' && c <= 'z'), "mode 1 gives upper case");
    if (mode == 2) Require(IsDigit(c), "mode 2 gives digits");
  }
}

void RequirePhone(const std::string& number, int style) {
  if (style == 0) {
    Require(number.size() == 12 && number[3] == '-' && number[7] == '-', "a North American number is ddd-ddd-dddd");
    for (std::size_t i : {0, 1, 2, 4, 5, 6, 8, 9, 10, 11}) Require(IsDigit(number[i]), "its digits are digits");
    return;
  }
  Require(number.starts_with('+') && number.size() <= 18, "an international number is + and up to 17 more");
  Require(std::all_of(number.begin() + 1, number.end(), [](char c) { return IsDigit(c) || c == '-'; }),
          "an international number holds digits and dashes");
}

}  // namespace

// Input: one byte choosing the call (ReadLine in modes 0..2, ReadPhone in styles 0 and 1) and
// whether the caller is remote, one byte of maximum length, one byte of how many of the
// following bytes are local keys; the rest comes from the caller's line.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::InputBytes in(data, size);
  const std::uint8_t choice = in.Byte();
  const int call = choice % 5;
  const bool remote = (choice & 0x80) != 0;
  const std::size_t maxLength = in.Byte();
  const auto local = in.Take(in.Byte());
  const auto caller = in.Rest();

  fuzzsupport::FuzzKit kit;
  kit.session.TimeLeft = 2;  // the first tick takes one minute, the next boundary ends the call
  kit.keyboard.Type(fuzzsupport::AsText(local));
  if (remote) {
    kit.session.LocalMode = false;
    kit.session.AnsiGraphics = 1;
    Require(doorkit::FossilInstalled(), "the fake line answers as a FOSSIL driver");
    kit.port.Type(fuzzsupport::AsText(caller));
    kit.port.DropCarrierAt(kit.clock.SteadyMs() + 1000);
  }

  std::string result;
  const int code = fuzzsupport::ExitCodeOf([&] {
    result = call < 3 ? doorkit::ReadLine("", call, maxLength) : doorkit::ReadPhone(call - 3);
  });
  Require(code == -1 || code == (remote ? kCarrierLost : kTimeLimit),
          "input ends with Enter, or with the carrier or the time once the keys run out");
  if (code != -1) return 0;
  if (call < 3) RequireLine(result, call, maxLength);
  else RequirePhone(result, call - 3);
  return 0;
}
