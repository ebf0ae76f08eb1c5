/*
 * One comparison with kLastTextRow picks a row the cursor is not on.
 */
#include "doorkit/compact_view.h"

#include "doorkit/output.h"

namespace doorkit {

int RowLeftOutOfCompactView(const platform::TextScreen& screen) {
  return screen.CursorRow() >= kLastTextRow ? 1 : kLastTextRow;
}

}  // namespace doorkit
