#include "doorkit/macro_values.h"

#include <cstdint>

#include "doorkit/debug_log.h"
#include "doorkit/session.h"
#include "doorkit/strings.h"

namespace doorkit {
namespace {

// Stand-in field access until the record's own field helpers land: little-endian numbers and
// counted strings at the record's offsets, each length clamped to its field.
std::uint32_t U32(const exitconv::ExitInfoRec& r, std::size_t at) {
  return r.bytes[at] | r.bytes[at + 1] << 8 | r.bytes[at + 2] << 16 | static_cast<std::uint32_t>(r.bytes[at + 3]) << 24;
}
std::uint16_t U16(const exitconv::ExitInfoRec& r, std::size_t at) {
  return static_cast<std::uint16_t>(r.bytes[at] | r.bytes[at + 1] << 8);
}
std::string Counted(const exitconv::ExitInfoRec& r, std::size_t at, std::size_t max) {
  const std::size_t length = std::min<std::size_t>(r.bytes[at], max);
  return std::string(reinterpret_cast<const char*>(&r.bytes[at + 1]), length);
}
std::string TotalCalls(const exitconv::ExitInfoRec& r) { return std::to_string(U32(r, 2)); }
std::string UserAlias(const exitconv::ExitInfoRec& r) { return Counted(r, 507, 35); }
std::string DataPhone(const exitconv::ExitInfoRec& r) { return Counted(r, 628, 15); }
std::string VoicePhone(const exitconv::ExitInfoRec& r) { return Counted(r, 644, 15); }
std::string LastCallTime(const exitconv::ExitInfoRec& r) { return Counted(r, 660, 5); }
std::string LastCallDate(const exitconv::ExitInfoRec& r) { return Counted(r, 666, 8); }
std::uint8_t Attribute1(const exitconv::ExitInfoRec& r) { return r.bytes[675]; }
std::uint8_t Attribute2(const exitconv::ExitInfoRec& r) { return r.bytes[676]; }
std::string Credit(const exitconv::ExitInfoRec& r) { return std::to_string(U32(r, 681)); }
std::string MsgsPosted(const exitconv::ExitInfoRec& r) { return std::to_string(U16(r, 689)); }
std::string SecurityLevel(const exitconv::ExitInfoRec& r) { return std::to_string(U16(r, 691)); }
std::string LastMsgRead(const exitconv::ExitInfoRec& r) { return std::to_string(U32(r, 693)); }
std::string CallCount(const exitconv::ExitInfoRec& r) { return std::to_string(U32(r, 697)); }
std::string UploadCount(const exitconv::ExitInfoRec& r) { return std::to_string(U32(r, 701)); }
std::string DownloadCount(const exitconv::ExitInfoRec& r) { return std::to_string(U32(r, 705)); }
std::string UploadKb(const exitconv::ExitInfoRec& r) { return std::to_string(U32(r, 709)); }
std::string DownloadKb(const exitconv::ExitInfoRec& r) { return std::to_string(U32(r, 713)); }
std::string TimeUsed(const exitconv::ExitInfoRec& r) { return std::to_string(static_cast<std::int16_t>(U16(r, 721))); }
std::string ScreenLength(const exitconv::ExitInfoRec& r) { return std::to_string(U16(r, 723)); }
std::string FirstCallDate(const exitconv::ExitInfoRec& r) { return Counted(r, 1128, 8); }
std::string BirthDate(const exitconv::ExitInfoRec& r) { return Counted(r, 1137, 8); }
std::string SubDate(const exitconv::ExitInfoRec& r) { return Counted(r, 1146, 8); }
std::uint8_t DateFormat(const exitconv::ExitInfoRec& r) { return r.bytes[1157]; }
std::string PageCount(const exitconv::ExitInfoRec& r) { return std::to_string(U16(r, 1303)); }

std::string YesNo(bool value) { return value ? "YES" : "NO"; }
bool Bit(std::uint8_t byte, int bit) { return (byte >> bit & 1) != 0; }

std::string DateFormatName(std::uint8_t format) {
  switch (format) {
    case 0: return "DD-MM-YY ";
    case 1: return "MM-DD-YY ";
    case 2: return "YY-MM-DD ";
    case 3: return "DD-Mmm-YY";
    default: return "";
  }
}

// The codes that ^F and ^K share: the graphics switch and five attribute bits.
std::optional<std::string> SharedValue(char letter, const MacroSource& src) {
  const exitconv::ExitInfoRec& r = src.exitInfo;
  switch (letter) {
    case 'X': return YesNo(src.session.AnsiGraphics == 1);
    case 'Y': return YesNo(Bit(Attribute1(r), 2));
    case 'Z': return YesNo(Bit(Attribute1(r), 1));
    case '0': return YesNo(Bit(Attribute1(r), 6));
    case '1': return YesNo(Bit(Attribute1(r), 7));
    case '2': return YesNo(Bit(Attribute2(r), 0));
    default: return std::nullopt;
  }
}

constexpr std::string_view kNotAvailable = "N/A";

}  // namespace

std::string UserMacroValue(char letter, const MacroSource& src) {
  if (auto shared = SharedValue(letter, src)) return *shared;
  const exitconv::ExitInfoRec& r = src.exitInfo;
  const DoorSession& s = src.session;
  switch (letter) {
    case 'A': return ProperName(s.CallerName);
    case 'B': return ProperName(s.CallerLocation);
    case 'C': return "Hidden";  // the password is never shown
    case 'D': return DataPhone(r);
    case 'E': return VoicePhone(r);
    case 'F': return LastCallDate(r);
    case 'G': return LastCallTime(r);
    case 'H': return s.FlagTexts[0];
    case 'I': return s.FlagTexts[1];
    case 'J': return s.FlagTexts[2];
    case 'K': return s.FlagTexts[3];
    case 'L': return Credit(r);
    case 'M': return MsgsPosted(r);
    case 'N': return LastMsgRead(r);
    case 'O': return SecurityLevel(r);
    case 'P': return CallCount(r);
    case 'Q': return UploadCount(r);
    case 'R': return UploadKb(r);
    case 'S': return DownloadCount(r);
    case 'T': return DownloadKb(r);
    case 'U': return TimeUsed(r);
    case 'V': return ScreenLength(r);
    case 'W': return ProperName(s.CallerFirstName);
    case '3': return UserAlias(r);
    case '4': return FirstCallDate(r);
    case '5': return BirthDate(r);
    case '6': return SubDate(r);
    case '<': return DateFormatName(DateFormat(r));
    default: return std::string(kNotAvailable);
  }
}

std::string SystemMacroValue(char letter, const MacroSource& src) {
  if (auto shared = SharedValue(letter, src)) return *shared;
  const exitconv::ExitInfoRec& r = src.exitInfo;
  const DoorSession& s = src.session;
  switch (letter) {
    case 'A': return TotalCalls(r);
    case 'F': return PageCount(r);
    case 'I': return TimeStr();
    case 'J': return DateStr();
    case 'L': case 'N': case 'P': return "0";
    case 'M': case 'U': return TimeUsed(r);
    case 'O': return std::to_string(s.TimeLeft);
    case 'R': {
      const std::size_t space = s.BaudText.find(' ');
      return space == std::string::npos ? std::string() : s.BaudText.substr(0, space);
    }
    case 'S': return DownloadCount(r);
    case 'T': return DownloadKb(r);
    case 'V': return ScreenLength(r);
    case 'W': return s.CallerFirstName;
    default: return std::string(kNotAvailable);  // B C D E G H K Q and letters without a value
  }
}

std::optional<std::string> PromptText(std::string_view number) {
  if (number == "497") return "***MESSAGE*** from";
  if (number == "496") return "on node";
  if (number == "258") return "Press (RETURN) to continue:";
  return std::nullopt;
}

}  // namespace doorkit
