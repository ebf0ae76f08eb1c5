#pragma once
// The kit's debug log, ProgramDir + "DEBUG" + node + ".ZQD", and the date and time texts.
#include <string>
#include <string_view>

namespace doorkit {

// Today as MM-DD-YY and the time of day as HH:MM:SS, from the kit's clock.
std::string DateStr();
std::string TimeStr();

// When DebugEnabled, appends " % " + date + "  " + time + "   " + text (its control bytes in caret
// form, the whole line cut to 255 characters) and CR LF to the debug log.
void DebugLog(std::string_view text);

// The same line with another prefix (the drop-file conversion writes " * "); written only when
// DebugEnabled.
void DebugLogWithPrefix(std::string_view prefix, std::string_view text);

}  // namespace doorkit
