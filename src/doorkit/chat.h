#pragma once
// The sysop's chat with the caller (Alt-C).
#include <cstddef>
#include <string>
#include <string_view>

namespace doorkit {

// Chats line by line with the caller until the sysop presses Esc, then paints the status line.
void SysopChat();

// A chat line wraps when it grows beyond this many characters.
inline constexpr std::size_t kChatWrapLimit = 65;

// Where a chat line that has just grown past the limit breaks: the word that moves to the next
// line (the new key included) and how many characters to erase on the screens first.
struct ChatWrap {
  std::string carried;
  std::size_t erase = 0;
};

// line is the chat line with the new key appended; the key is not on the screens yet. The break
// falls at the last space, which is erased with the shown part of the word; a line without a
// space breaks right before the new key.
ChatWrap WrapChatLine(std::string_view line);

}  // namespace doorkit
