// Stand-in until the terminal layer lands.
#include "doorkit/local_screen.h"

namespace doorkit {

platform::TextScreen& LocalScreen() {
  static platform::TextScreen screen;
  return screen;
}

}  // namespace doorkit
