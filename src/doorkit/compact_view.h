#pragma once
// The door's local screen on a terminal of 24 rows, one short of the screen: the status line stays
// whole on the last two rows, and 22 of the 23 text rows are shown above it: rows 1 to 22, or rows
// 2 to 23 while the cursor is on the last text row or below (where running text comes in), so the
// cursor and the newest text are always in sight.
#include "platform/text_screen.h"

namespace doorkit {

// The row the compact view leaves out.
int RowLeftOutOfCompactView(const platform::TextScreen& screen);

}  // namespace doorkit
