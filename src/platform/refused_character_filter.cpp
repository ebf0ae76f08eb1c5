#include "platform/refused_character_filter.h"

#include "platform/key_codes.h"

namespace platform {

bool RefusedCharacterFilter::KeyWaiting() {
  while (ready_.empty() && keys_.KeyWaiting()) {
    const std::uint8_t first = keys_.ReadKey();
    if (first != scan::kExtendedLead) {
      ready_.push_back(first);
      break;
    }
    // An extended key's two bytes are waiting together.
    const std::uint8_t scanCode = keys_.KeyWaiting() ? keys_.ReadKey() : 0;
    if (scanCode == scan::kNotInCp437) {
      onRefused_();
      continue;
    }
    ready_.insert(ready_.end(), {first, scanCode});
  }
  return !ready_.empty();
}

std::uint8_t RefusedCharacterFilter::ReadKey() {
  if (!KeyWaiting()) return 0;
  const std::uint8_t key = ready_.front();
  ready_.pop_front();
  return key;
}

}  // namespace platform
