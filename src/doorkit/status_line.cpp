// Stand-in until the status line lands.
#include "doorkit/status_line.h"

namespace doorkit {

void SetupStatusLines() {}
void SetStatusMode(int) {}
void DrawStatusLine() {}

}  // namespace doorkit
