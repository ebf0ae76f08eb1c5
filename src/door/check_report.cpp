/*
 * Prints each verdict as it arrives and keeps only the worst, from which the exit code is worked
 * out at the end. The free functions beside it give the steps common wording for faults and common
 * file lookups. They report nothing themselves.
 */
#include "door/check_report.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/files.h"

#include "doorkit/strings.h"

namespace door {

void CheckReport::Add(Verdict verdict, std::string_view item, std::string_view text) {
  const char* word = verdict == Verdict::kOk ? "ok      " : verdict == Verdict::kWarning ? "warning " : "error   ";
  // Names and values come from files anyone with access to the board may write: no control byte
  // reaches the sysop's terminal.
  const std::string line = doorkit::VisibleControls(std::string(item) + ": " + std::string(text));
  std::fprintf(out_, "%s %s\n", word, line.c_str());
  // Flushed per line, so the findings so far are out even if a later step ends the process.
  std::fflush(out_);
  // Relies on Verdict running from mildest to gravest: a warning after an error leaves the error
  // standing, and the exit code 2.
  if (verdict > worst_) worst_ = verdict;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// AT_EACCESS tests the effective ids; without it the real ids would be used.
bool MayWrite(const std::string& path) { return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }

std::optional<std::string> Found(std::string_view dosPath) {
  const platform::ResolvedName name = platform::ResolveName(dosPath);
  if (!name.exists) return std::nullopt;
  return name.path;
}

std::string EndText(const platform::ProgramEnd& end) {
  return "the door ends with exit code " + std::to_string(end.code) +
         (end.cause.Known() ? " (" + end.cause.step + ")" : std::string());
}
std::string FaultText(const platform::RunTimeError& fault) {
  return "the door ends with run-time error " + std::to_string(fault.Code()) + " (" + fault.what() + ")";
}

int CheckReport::ExitCode() const {
  switch (worst_) {
    case Verdict::kOk: return 0;
    case Verdict::kWarning: return 1;
    case Verdict::kError: return 2;
  }
  return 2;
}

}  // namespace door
