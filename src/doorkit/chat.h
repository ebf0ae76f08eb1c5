#pragma once
// The sysop's chat with the caller (Alt-C).

namespace doorkit {

void SysopChat();

}  // namespace doorkit
