/*
 * Turns the one-character codes of a shown text into strings, reading the exit record and the
 * session through the references in MacroSource. The two letter functions first try a shared table
 * and then their own switch, so a letter can mean different things in each: A is the caller's name
 * in one and the total of calls in the other. Letters are matched in upper case only. Nothing is
 * kept between calls, and results are returned as strings of their own.
 */
#include "doorkit/macro_values.h"

#include <cstdint>

#include "doorkit/debug_log.h"
#include "doorkit/session.h"
#include "doorkit/strings.h"

namespace doorkit {
namespace {

using exitconv::ExitInfoRec;

// The field's type picks the Get overload. A one-byte value is promoted to int by to_string, so 65
// gives "65" and not the letter A.
template <typename Field>
std::string Number(const ExitInfoRec& r, Field field) {
  return std::to_string(r.Get(field));
}

std::string YesNo(bool value) { return value ? "YES" : "NO"; }
// Bits count from 0 at the low end: for byte 0x44, bit 6 shifts down to 1 and gives true, while
// bit 0 gives false.
bool Bit(std::uint8_t byte, int bit) { return (byte >> bit & 1) != 0; }

// The numeric formats carry a trailing space so that all four names are nine characters wide, like
// the one with a spelled month. An unknown format gives an empty string, not "N/A".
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
  const ExitInfoRec& r = src.exitInfo;
  switch (letter) {
    // Only the value 1 counts as graphics on; any other gives "NO".
    case 'X': return YesNo(src.session.AnsiGraphics == 1);
    case 'Y': return YesNo(Bit(r.Get(ExitInfoRec::kAttribute1), 2));
    case 'Z': return YesNo(Bit(r.Get(ExitInfoRec::kAttribute1), 1));
    case '0': return YesNo(Bit(r.Get(ExitInfoRec::kAttribute1), 6));
    case '1': return YesNo(Bit(r.Get(ExitInfoRec::kAttribute1), 7));
    case '2': return YesNo(Bit(r.Get(ExitInfoRec::kAttribute2), 0));
    default: return std::nullopt;
  }
}

constexpr std::string_view kNotAvailable = "N/A";

}  // namespace

std::string UserMacroValue(char letter, const MacroSource& src) {
  // The shared codes win, so a case added below for X, Y, Z, 0, 1 or 2 would never be reached.
  if (auto shared = SharedValue(letter, src)) return *shared;
  const ExitInfoRec& r = src.exitInfo;
  const DoorSession& s = src.session;
  switch (letter) {
    case 'A': return ProperName(s.CallerName);
    case 'B': return ProperName(s.CallerLocation);
    case 'C': return "Hidden";  // the password is never shown
    case 'D': return r.Get(ExitInfoRec::kDataPhone);
    case 'E': return r.Get(ExitInfoRec::kVoicePhone);
    case 'F': return r.Get(ExitInfoRec::kLastCallDate);
    case 'G': return r.Get(ExitInfoRec::kLastCallTime);
    case 'H': return s.FlagTexts[0];
    case 'I': return s.FlagTexts[1];
    case 'J': return s.FlagTexts[2];
    case 'K': return s.FlagTexts[3];
    case 'L': return Number(r, ExitInfoRec::kCredit);
    case 'M': return Number(r, ExitInfoRec::kMsgsPosted);
    case 'N': return Number(r, ExitInfoRec::kLastMsgRead);
    case 'O': return Number(r, ExitInfoRec::kSecurityLevel);
    case 'P': return Number(r, ExitInfoRec::kCallCount);
    case 'Q': return Number(r, ExitInfoRec::kUploadCount);
    case 'R': return Number(r, ExitInfoRec::kUploadKb);
    case 'S': return Number(r, ExitInfoRec::kDownloadCount);
    case 'T': return Number(r, ExitInfoRec::kDownloadKb);
    case 'U': return Number(r, ExitInfoRec::kTimeUsed);
    case 'V': return Number(r, ExitInfoRec::kScreenLength);
    case 'W': return ProperName(s.CallerFirstName);
    case '3': return r.Get(ExitInfoRec::kUserAlias);
    case '4': return r.Get(ExitInfoRec::kFirstCallDate);
    case '5': return r.Get(ExitInfoRec::kBirthDate);
    case '6': return r.Get(ExitInfoRec::kSubDate);
    case '<': return DateFormatName(r.Get(ExitInfoRec::kDateFormat));
    default: return std::string(kNotAvailable);
  }
}

std::string SystemMacroValue(char letter, const MacroSource& src) {
  if (auto shared = SharedValue(letter, src)) return *shared;
  const ExitInfoRec& r = src.exitInfo;
  const DoorSession& s = src.session;
  switch (letter) {
    case 'A': return Number(r, ExitInfoRec::kTotalCalls);
    case 'F': return Number(r, ExitInfoRec::kPageCount);
    case 'I': return TimeStr();
    case 'J': return DateStr();
    case 'L': case 'N': case 'P': return "0";
    case 'M': case 'U': return Number(r, ExitInfoRec::kTimeUsed);
    // Time left comes from the session, whereas time used, above, comes from the exit record.
    case 'O': return std::to_string(s.TimeLeft);
    case 'R': {
      const std::size_t space = s.BaudText.find(' ');
      // Keeps what stands before the first space, so "2400 X" gives "2400"; a text without a space
      // gives an empty string, not the whole text.
      return space == std::string::npos ? std::string() : s.BaudText.substr(0, space);
    }
    case 'S': return Number(r, ExitInfoRec::kDownloadCount);
    case 'T': return Number(r, ExitInfoRec::kDownloadKb);
    case 'V': return Number(r, ExitInfoRec::kScreenLength);
    case 'W': return s.CallerFirstName;
    default: return std::string(kNotAvailable);  // B C D E G H K Q and letters without a value
  }
}

// Numbers are compared as text, so "0497" finds nothing.
std::optional<std::string> PromptText(std::string_view number) {
  if (number == "497") return "***MESSAGE*** from";
  if (number == "496") return "on node";
  if (number == "258") return "Press (RETURN) to continue:";
  return std::nullopt;
}

}  // namespace doorkit
