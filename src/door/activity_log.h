#pragma once
// The door's activity log "ZUZ" + node + ".LOG" in the program directory, in the line style of the
// bulletin board's own log.
#include <string>
#include <string_view>

namespace door {

// The 15-character stamp DD-Mon HH:MM:SS of now.
std::string LogStamp();
// Appends "> " + stamp + " TELVER Node " + node + " " + text (text cut to 80), opening and closing
// the file, so the log is complete at any moment. A new log first gets its two creation lines.
// Control bytes of the text are written in caret form (VisibleControls).
void WriteLog(std::string_view text);

}  // namespace door
