#pragma once
// The check of the sysop's local screen: where it goes (ZQ_CONSOLE), its terminal type, its size
// and the locale's character set.
#include "door/check_report.h"

namespace door {

Verdicts CheckConsole(CheckContext& context);

}  // namespace door
