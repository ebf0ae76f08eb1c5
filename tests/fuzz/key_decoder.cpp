// Any bytes from the sysop's terminal through the key decoder: nothing stays held once the
// Esc delay has passed, every key is an ordinary non-zero byte or a zero byte followed by a scan
// code, and the keys do not depend on how the bytes were cut into reads at one instant.
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/fuzz_kit.h"
#include "platform/key_decoder.h"

namespace {

using fuzzsupport::Require;
using platform::KeyDecoder;

std::vector<std::uint8_t> TakeAll(KeyDecoder& decoder) {
  std::vector<std::uint8_t> keys;
  while (decoder.KeyReady()) keys.push_back(decoder.TakeKey());
  return keys;
}

void RequireWellFormed(const std::vector<std::uint8_t>& keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] != 0) continue;
    Require(i + 1 < keys.size() && keys[i + 1] != 0, "a zero byte is followed by a scan code");
    ++i;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  constexpr std::int64_t kStart = 1000;
  const std::int64_t released = kStart + KeyDecoder::kEscapeDelayMs;

  KeyDecoder whole;
  whole.Feed(bytes, kStart);
  whole.Expire(released);
  Require(whole.DelayMs(released) == -1, "nothing is held once the delay has passed");
  const std::vector<std::uint8_t> wholeKeys = TakeAll(whole);
  RequireWellFormed(wholeKeys);

  KeyDecoder single;
  for (char c : bytes) single.Feed(std::string_view(&c, 1), kStart);
  single.Expire(released);
  Require(TakeAll(single) == wholeKeys, "the keys do not depend on how the bytes were read");

  // The same bytes arriving with pauses: the pause lengths come from the bytes themselves, so
  // some sequences are cut by the delay. Whatever the timing, nothing stays held at the end.
  KeyDecoder timed;
  std::int64_t now = kStart;
  for (char c : bytes) {
    timed.Feed(std::string_view(&c, 1), now);
    now += static_cast<std::uint8_t>(c) % 64;
    timed.Expire(now);
  }
  timed.Expire(now + KeyDecoder::kEscapeDelayMs);
  Require(timed.DelayMs(now + KeyDecoder::kEscapeDelayMs) == -1, "nothing is held at the end");
  RequireWellFormed(TakeAll(timed));
  return 0;
}
