#include "doorkit/chat.h"

#include <cstdint>

#include "doorkit/devices.h"
#include "doorkit/input.h"
#include "doorkit/output.h"
#include "doorkit/session.h"
#include "doorkit/status_line.h"
#include "doorkit/strings.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "platform/local_console.h"

namespace doorkit {
namespace {

constexpr Fg kSysopColor = Fg::kLightGreen;
constexpr Fg kCallerColor = Fg::kLightCyan;
constexpr Fg kNoticeColor = Fg::kYellow;
using platform::ascii::kBackspace;
using platform::ascii::kEnter;
using platform::ascii::kEsc;

// The chat line typed since the last line break, shared by both sides.
class ChatLine {
 public:
  // Handles one key of either side, echoed to both screens in the side's colour.
  void Key(std::uint8_t key, Fg color) {
    if (key == kEnter) {
      NewLine();
      text_.clear();
    } else if (key == kBackspace) {
      BackErase(' ');
      if (!text_.empty()) text_.pop_back();
    } else if (key >= 32 && key <= 126) {
      Printable(static_cast<char>(key), color);
    }
  }

 private:
  void Printable(char key, Fg color) {
    text_ += key;
    if (text_.size() <= kChatWrapLimit) {
      WriteText(Bg::kBlack, color, false, std::string_view(&key, 1));
      return;
    }
    const ChatWrap wrap = WrapChatLine(text_);
    for (std::size_t n = 0; n < wrap.erase; ++n) BackErase(' ');
    NewLine();
    WriteText(Bg::kBlack, color, false, wrap.carried);
    text_ = wrap.carried;
  }

  std::string text_;
};

}  // namespace

ChatWrap WrapChatLine(std::string_view line) {
  const std::size_t space = line.rfind(' ');
  if (space == std::string_view::npos) return ChatWrap{std::string(line.substr(line.size() - 1)), 0};
  const std::string carried(line.substr(space + 1));
  // The shown part of the word (all of it but the new key) and the space before it.
  return ChatWrap{carried, carried.size()};
}

void SysopChat() {
  DoorSession& s = Session();
  s.SysopKeysOn = false;
  AnsiGotoXY(23, 1);
  WriteLine(Bg::kBlack, kNoticeColor, false, PadRight(" SYSOP Breaking In For Chat....", 78));
  ProtectStatusLine();
  NewLine();

  ChatLine line;
  // The sysop types text: "ä" is a letter here, not Alt-D.
  const platform::TextExpected text(KitDevices().keyboard);
  for (;;) {
    const std::uint8_t key = GetKey();
    if (s.KeyWasLocal) {
      s.KeyWasLocal = false;
      if (key == kEsc) break;
      line.Key(key, kSysopColor);
    } else if (key != kEsc) {
      line.Key(key, kCallerColor);
    }
    ProtectStatusLine();
  }

  KitConsole().Write(" ");
  NewLine();
  WriteText(Bg::kBlack, kNoticeColor, false, " SYSOP leaving Chat... ");
  s.SysopKeysOn = true;
  DrawStatusLine();
}

}  // namespace doorkit
