#pragma once
// The local console as the kit's writers see it: the byte stream that a DOS console driver with
// ANSI support would have received (text, CR LF, BS, BEL and colour sequences).
#include <string_view>

namespace platform {

class LocalConsole {
 public:
  virtual ~LocalConsole() = default;
  virtual void Write(std::string_view bytes) = 0;
};

// Writes the local byte stream to standard output unchanged (the headless console).
class StdoutConsole final : public LocalConsole {
 public:
  void Write(std::string_view bytes) override;
};

}  // namespace platform
