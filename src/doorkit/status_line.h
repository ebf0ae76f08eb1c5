#pragma once
// The local status line on rows 24 and 25, seen only by the sysop.
#include <functional>
#include <string>
#include <string_view>

namespace doorkit {

struct DoorSession;

// Builds layouts 1 and 2 from the session; called once the drop file has been read.
void SetupStatusLines();
// Shows layout n (1..9); 10 removes the bar and clears its rows.
void SetStatusMode(int n);
// Paints rows 24 and 25 from the current layout, leaving the cursor where it was.
void DrawStatusLine();

inline constexpr std::size_t kStatusWidth = 78;

// The live values that replace the codes of a layout text.
struct StatusValues {
  std::string baud;      // ~B: first word of BaudText in proper case + " Bps", 10 wide
  std::string time;      // ~R: TimeLeft + " Min", 8 wide
  std::string security;  // ~S: CallerSecurity, 5 wide
  std::string graphics;  // ~A: "[ANSI]" or six spaces
};

StatusValues PrepareStatusValues(const DoorSession& session);

// Replaces the codes of a layout text: "~R", "~S", "~C", "~A", "~B" by their values (clock gives
// HH:MM and is asked anew for every "~C"); any other "~" becomes "?". The result is cut to 78.
std::string ReplaceStatusCodes(std::string_view text, const StatusValues& values,
                               const std::function<std::string()>& clock);

}  // namespace doorkit
