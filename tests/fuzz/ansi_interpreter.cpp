// Any local byte stream through the console driver: the cursor stays on the screen, and the
// screen does not depend on how the stream was cut into writes (a sequence split between two
// writes means what it means in one).
#include <cstdint>
#include <string_view>

#include "common/fuzz_kit.h"
#include "platform/ansi_interpreter.h"
#include "platform/text_screen.h"

namespace {

using fuzzsupport::Require;

bool SameScreen(const platform::TextScreen& a, const platform::TextScreen& b) {
  if (a.CursorRow() != b.CursorRow() || a.CursorCol() != b.CursorCol()) return false;
  for (int row = 1; row <= platform::TextScreen::kRows; ++row)
    for (int col = 1; col <= platform::TextScreen::kCols; ++col)
      if (!(a.At(row, col) == b.At(row, col))) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  platform::TextScreen whole;
  platform::AnsiInterpreter wholeDriver(whole);
  wholeDriver.Feed(bytes);
  Require(whole.CursorRow() >= 1 && whole.CursorRow() <= platform::TextScreen::kRows, "cursor row on the screen");
  Require(whole.CursorCol() >= 1 && whole.CursorCol() <= platform::TextScreen::kCols, "cursor column on the screen");

  // The same stream in pieces whose lengths come from the stream's hash.
  platform::TextScreen pieces;
  platform::AnsiInterpreter piecesDriver(pieces);
  std::uint64_t cuts = fuzzsupport::Hash(std::span(data, size)) | 1;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = 1 + (cuts & 7);
    cuts = (cuts >> 3) | (cuts << 61);
    piecesDriver.Feed(bytes.substr(at, length));
    at += length;
  }
  Require(SameScreen(whole, pieces), "the screen does not depend on how the stream was cut");
  Require(wholeDriver.Attribute() == piecesDriver.Attribute(), "the colour does not depend on the cuts");
  return 0;
}
