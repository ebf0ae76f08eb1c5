#pragma once
// The local status line on rows 24 and 25, seen only by the sysop.

namespace doorkit {

void SetupStatusLines();
void SetStatusMode(int n);
void DrawStatusLine();

}  // namespace doorkit
