// Stand-in until the terminal layer lands: the defaults of KitDevices() serve.
#include "doorkit/terminal_setup.h"

namespace doorkit {

void StartTerminal() {}
void StopTerminal() {}

}  // namespace doorkit
