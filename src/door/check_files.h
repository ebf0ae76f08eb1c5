#pragma once
// The checks of the door's program directory: the directory itself, TELVER.CFG and its values,
// the number lists and the text files the door shows.
#include "door/check_report.h"

namespace door {

Verdicts CheckProgramDir(CheckContext& context);
Verdicts CheckConfiguration(CheckContext& context);
Verdicts CheckNumberLists(CheckContext& context);

}  // namespace door
