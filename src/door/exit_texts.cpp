/*
 * Turns error numbers and exit codes into words. Two constant tables share one lookup, which falls
 * back to the decimal number, so a code without a row still yields a text. CauseText builds on
 * ErrorText to describe a failed step, while the fossil functions word one refusal for the screen
 * and for the log.
 */
#include "door/exit_texts.h"

#include <string_view>

#include "door/exit_codes.h"
#include "doorkit/session.h"

namespace door {
namespace {

// The text is a view of a string literal, which lives as long as the program, so the tables own
// nothing.
struct CodeText {
  int code;
  std::string_view text;
};

// Kept apart from the exit codes because the numbers overlap: 15 is "Bad drive number" here but
// "Sysop Attention Required!" in kExitReasons.
constexpr CodeText kErrorTexts[] = {
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "File access denied"},
    {6, "Bad file handle"},
    {12, "Bad file access code"},
    {15, "Bad drive number"},
    {16, "Can't remove current dir"},
    {17, "Can't rename across drives"},
    {100, "Disk read error, read past eof on Typed File"},
    {101, "Disk write error"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Bad numeric format"},
    {150, "Disk is write-protected"},
    {151, "Unknown diskette unit"},
    {152, "Drive not ready"},
    {153, "Unknown command"},
    {154, "CRC error in data"},
    {155, "Bad drive request structure length"},
    {156, "Disk seek error"},
    {157, "Unknown diskette type"},
    {158, "Sector not found"},
    {159, "Printer out of paper"},
    {160, "Device write fault"},
    {161, "Device read fault"},
    {162, "Hardware failure"},
    {200, "Division by zero"},
    {201, "Range check"},
    {202, "Stack overflow"},
    {203, "Heap overflow (Not enough memory to run)"},
    {204, "Bad pointer operation"},
    {205, "Floating point overflow"},
    {206, "Floating point underflow"},
    {207, "Bad floating point operation"},
};

// kDorinfoMissing has no row, since its text depends on the session and ExitReasonText settles it
// before the lookup.
constexpr CodeText kExitReasons[] = {
    {exit_code::kNormal, "Normal Termination"},
    {exit_code::kCarrierLost, "Carrier Lost"},
    {exit_code::kTimeLimit, "Time Limit Exceeded"},
    {exit_code::kInactivity, "User Inactivity Timeout"},
    {exit_code::kExitInfoMissing, "Cannot Find ExitInfo.Bbs"},
    {exit_code::kDirectoryError, "Directory Change/Read Error"},
    {exit_code::kTransmitTimeout, "CTS Timeout"},
    {exit_code::kRaxitSemaphore, "Forced Exit via RAXIT Semaphore"},
    {exit_code::kFileLockTimeout, "File Lock Timeout"},
    {exit_code::kHangUp, "User Logged Off"},
    {exit_code::kSysopAttention, "Sysop Attention Required!"},
    {exit_code::kCtrlBreak, "Sysop Hit Ctrl-Break!"},
};

// Taking the table by reference keeps its length in the type, so rows can be added without a count
// to maintain.
template <std::size_t N>
std::string TextOf(const CodeText (&table)[N], int code) {
  for (const CodeText& entry : table)
    if (entry.code == code) return std::string(entry.text);
  return std::to_string(code);
}

// Zero, negative codes and those from 250 up fall through to the unknown prefix; 250 becomes
// "UNKNOWN ERROR : 250".
std::string_view ErrorPrefix(int code) {
  if (code >= 1 && code <= 99) return "DOS ERROR : ";
  if (code >= 100 && code <= 149) return "I/O ERROR : ";
  if (code >= 150 && code <= 199) return "CRITICAL ERROR : ";
  if (code >= 200 && code <= 249) return "FATAL ERROR : ";
  return "UNKNOWN ERROR : ";
}

}  // namespace

std::string ErrorText(int code) { return std::string(ErrorPrefix(code)) + TextOf(kErrorTexts, code); }

std::string ExitReasonText(int code) {
  // The missing drop file is named after the one the session was read from.
  if (code == exit_code::kDorinfoMissing) {
    const doorkit::DoorSession& s = doorkit::Session();
    // Tested first, so DOOR32.SYS is the file named when both flags are set.
    if (s.UseDoor32Sys) return "Cannot Find Door32.Sys";
    return s.UseDoorSys ? "Cannot Find Door.Sys" : "Cannot Find Dorinfo1.Def";
  }
  return TextOf(kExitReasons, code);
}

namespace {
constexpr std::string_view kFossilRequired = "A fossil driver is required to run this door.";
}  // namespace

std::string FossilRequiredMessage(std::string_view reason) {
  // The blank after \xFE also ends the hex escape, which would otherwise take in a following hex
  // digit.
  std::string text = "\a\xFE " + std::string(kFossilRequired) + "\r\n";
  if (!reason.empty()) text += "\xFE " + std::string(reason) + "\r\n";
  return text;
}

std::string FossilRequiredLogText(std::string_view reason) {
  // A known reason replaces the fixed sentence here, whereas the screen message shows both.
  return reason.empty() ? std::string(kFossilRequired) : "No Fossil: " + std::string(reason);
}

std::string CauseText(const platform::EndCause& cause) {
  // Error 0 means no run-time error, so the step stands alone. Error 5 in a step "Open" gives
  // "Error 5 Open: DOS ERROR : File access denied", with the site in brackets only when one was
  // recorded.
  if (cause.error == 0) return cause.step;
  std::string text = "Error " + std::to_string(cause.error) + " " + cause.step + ": " + ErrorText(cause.error);
  if (cause.errorSite) text += " (" + platform::SiteText(*cause.errorSite) + ")";
  return text;
}

}  // namespace door
