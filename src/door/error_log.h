#pragma once
// The door's error log "TELVER" + node + ".ERR" in the program directory, which collects every
// abnormal end.
#include <string>
#include <string_view>

namespace door {

// " ! " + date + "  " + time + "   ": how every line of an error report begins, on the screen and
// in the error log.
std::string ErrorLinePrefix();

// Appends one entry (its lines, each ended by CR LF, then an empty line) to the error log. A new
// log first gets its header; an existing one is never truncated. Control bytes within the lines
// are written in caret form (VisibleControls).
void AppendErrorLog(std::string_view entryLines);
// The same where there is room for it: a log that cannot be written (a full disk) is passed over,
// for an entry that must not end the program. False when it was not written.
bool TryAppendErrorLog(std::string_view entryLines);

}  // namespace door
