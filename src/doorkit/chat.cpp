// Stand-in until the chat lands.
#include "doorkit/chat.h"

namespace doorkit {

void SysopChat() {}

}  // namespace doorkit
