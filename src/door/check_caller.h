#pragma once
// The checks of what the bulletin board leaves the door: the board type and what is off without
// it, and the drop files of the chosen mode, read as the door reads them.
#include "door/check_report.h"

namespace door {

Verdicts CheckDropFiles(CheckContext& context);
Verdicts CheckBoardType(CheckContext& context);

}  // namespace door
