#pragma once
// Stand-in until the terminal layer lands: the local console's text screen, which the status line
// paints directly.
#include "platform/text_screen.h"

namespace doorkit {

platform::TextScreen& LocalScreen();

}  // namespace doorkit
