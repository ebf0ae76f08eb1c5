#pragma once
// The check mode's report: one line per item on standard output, each with a plain verdict, and
// the exit code the worst verdict gives.
#include <cstdio>
#include <string_view>

namespace door {

enum class Verdict {
  kOk,       // in order
  kWarning,  // the door runs, with something off or skipped
  kError,    // the door would not run
};

class CheckReport {
 public:
  explicit CheckReport(std::FILE* out) : out_(out) {}
  // "ok       item: text", "warning  item: text" or "error    item: text".
  void Add(Verdict verdict, std::string_view item, std::string_view text);
  void Ok(std::string_view item, std::string_view text) { Add(Verdict::kOk, item, text); }
  void Warn(std::string_view item, std::string_view text) { Add(Verdict::kWarning, item, text); }
  void Fail(std::string_view item, std::string_view text) { Add(Verdict::kError, item, text); }
  // 0 when every item was in order, 1 with a warning, 2 with an error.
  int ExitCode() const;

 private:
  std::FILE* out_;
  Verdict worst_ = Verdict::kOk;
};

}  // namespace door
