#pragma once
// The check of the caller's line the drop file names: the device or the inherited descriptor, a
// terminal or not, its lock files under every name and who holds them, its settings and speed,
// and with --check-modem an AT command and its OK. A line that a live lock names or another
// process holds open is never opened; a line is opened only without blocking and without becoming
// the controlling terminal, and every setting is put back as found.
#include "door/check_report.h"
#include "doorkit/drop_file_readers.h"

namespace door {

void CheckLine(CheckReport& report, const doorkit::DropFileCaller& caller, bool checkModem);

}  // namespace door
