#pragma once
// The check mode's report: one line per item on standard output, each with a plain verdict, and
// the exit code the worst verdict gives.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "config/callback_config.h"
#include "doorkit/drop_file_readers.h"
#include "platform/run_error.h"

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

// What the steps of the check find that later steps build on, as the door's start would have it.
struct CheckContext {
  bool checkModem = false;                        // --check-modem: ask the modem on the line
  std::optional<config::CallbackConfig> config;   // TELVER.CFG, when it could be read
  std::optional<doorkit::DropFileCaller> caller;  // the drop files, when they could be read
};

// One step of the check: its report lines for one part of the set-up.
using CheckStep = void (*)(CheckReport& report, CheckContext& context);

// Helpers of the steps.
std::string Quoted(std::string_view text);
// The door's effective ids may write at path.
bool MayWrite(const std::string& path);
// A file of the board, found whatever its case, or nothing when it is not there.
std::optional<std::string> Found(std::string_view dosPath);
// The end of a kit step that met a fault or asked for an exit, as words for the report.
std::string EndText(const platform::ProgramEnd& end);
std::string FaultText(const platform::RunTimeError& fault);

}  // namespace door
