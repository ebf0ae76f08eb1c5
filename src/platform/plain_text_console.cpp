#include "platform/plain_text_console.h"

#include "platform/key_codes.h"

namespace platform {

void PlainTextConsole::Emit(std::string_view bytes) {
  text_.clear();
  parser_.Feed(bytes);
  WriteOut(outFd_, text_);
}

void PlainTextConsole::Print(std::uint8_t ch) { text_ += charset_.Plain(ch); }

void PlainTextConsole::Execute(std::uint8_t control) {
  switch (control) {
    case ascii::kCr: case ascii::kLf: case ascii::kBackspace: case ascii::kBel: case ascii::kTab:
      text_.push_back(static_cast<char>(control));
      break;
    case ascii::kFormFeed:  // a cleared screen: the text goes on on a line of its own
      text_ += "\r\n";
      break;
    default: break;
  }
}

}  // namespace platform
