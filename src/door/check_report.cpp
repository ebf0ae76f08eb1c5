#include "door/check_report.h"

#include <string>

#include "doorkit/strings.h"

namespace door {

void CheckReport::Add(Verdict verdict, std::string_view item, std::string_view text) {
  const char* word = verdict == Verdict::kOk ? "ok      " : verdict == Verdict::kWarning ? "warning " : "error   ";
  // Names and values come from files anyone with access to the board may write: no control byte
  // reaches the sysop's terminal.
  const std::string line = doorkit::VisibleControls(std::string(item) + ": " + std::string(text));
  std::fprintf(out_, "%s %s\n", word, line.c_str());
  std::fflush(out_);
  if (verdict > worst_) worst_ = verdict;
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
