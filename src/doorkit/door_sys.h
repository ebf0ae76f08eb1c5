#pragma once
// DOOR.SYS as a whole file: its lines with their own line ends, so that the lines a bulletin
// board reads back (the security level and the expiry date) can be rewritten while every other
// byte stays as the board wrote it.
#include <string>
#include <string_view>
#include <vector>

namespace doorkit {

enum class DoorSysStyle { kGap, kRemoteAccess200, kRemoteAccess111 };

// GAP/PCBoard when the 5th character of line 1 is ':' ("COM1:"), RemoteAccess 2.00 when line 1 is
// "COM" and one more character, RemoteAccess 1.11 otherwise.
DoorSysStyle StyleOf(const std::string& firstLine);

// The lines of the GAP/PCBoard layout that the door reads besides the kit's own and writes back;
// the RemoteAccess 2.00 style has them at the same places.
namespace door_sys_line {
inline constexpr int kVoicePhone = 12;
inline constexpr int kDataPhone = 13;
inline constexpr int kPassword = 14;
inline constexpr int kSecurity = 15;
inline constexpr int kExpiryDate = 25;
inline constexpr int kAlias = 36;  // only in the longer (52-line) files
}  // namespace door_sys_line

// What a write-back relies on in a text drop file: its lines, how the last one ends and what
// follows a ^Z. A file rewritten in place by another program while the door reads it is seen
// with fewer lines or another end; its size is kept for the log only.
struct TextShape {
  int lines = 0;
  std::string lastLineEnd;
  std::size_t tailBytes = 0;
  std::size_t size = 0;
  bool SameAs(const TextShape& other) const {
    return lines == other.lines && lastLineEnd == other.lastLineEnd && tailBytes == other.tailBytes;
  }
};

class DoorSysFile {
 public:
  // The whole file, which must be a regular one; a run-time error when it cannot be read.
  static DoorSysFile Read(std::string_view name);
  // A DOS text file's bytes, its lines kept with their ends.
  static DoorSysFile FromText(std::string_view content);

  DoorSysStyle Style() const { return StyleOf(Line(1)); }
  // Lines up to the end of the text (a ^Z or the end of the file).
  int LineCount() const { return static_cast<int>(lines_.size()); }
  // Line n (from 1) as the readers take it, cut to 255 characters; empty when it is missing.
  std::string Line(int n) const;
  // Replaces the text of an existing line, keeping its line end; false when the file has no line n.
  bool SetLine(int n, std::string_view text);
  // The file with every line not set exactly as it was read.
  std::string Content() const;
  TextShape Shape() const;
  // Rewrites the file through a temporary one, so it is never missing or half written.
  void Write(std::string_view name) const;

 private:
  struct TextLine {
    std::string text;
    std::string end;  // CR LF, LF, CR, or nothing on a last line without one
  };
  std::vector<TextLine> lines_;
  std::string rest_;  // from a ^Z on, kept as it is
};

// `date` (MM-DD-YY) written the way `existing` writes dates: its separator and, when it shows a
// four-digit year, a four-digit year (years 00..79 are 20xx). A line that holds no date gets the
// GAP/PCBoard form MM/DD/YY.
std::string DateInFormatOf(std::string_view existing, std::string_view date);
// A date of DOOR.SYS (MM/DD/YY, MM-DD-YYYY, ...) as MM-DD-YY; empty when it is not one.
std::string DateAsMmDdYy(std::string_view text);

}  // namespace doorkit
