#pragma once
// The door's activity log "ZUZ" + node + ".LOG" in the program directory.
#include <string>
#include <string_view>

namespace door {

// The 15-character stamp DD-Mon HH:MM:SS of now.
std::string LogStamp();
// Appends "> " + stamp + " TELVER Node " + node + " " + text (text cut to 80).
void WriteLog(std::string_view text);

}  // namespace door
