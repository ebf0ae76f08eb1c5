#pragma once
// The report of `telver --check`: one line per item, each with a plain verdict, and the exit code
// the worst verdict stands for.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/callback_config.h"
#include "doorkit/drop_file_readers.h"
#include "doorkit/session.h"

namespace door {

// ok: in order; warning: the door runs, with something off or skipped; error: it would not run.
enum class Level { kOk = 0, kWarning = 1, kError = 2 };

struct Verdict {
  Level level = Level::kOk;
  std::string item;  // what was looked at ("TELVER.CFG", "line")
  std::string text;  // what was found
};

inline Verdict Ok(std::string item, std::string text) { return {Level::kOk, std::move(item), std::move(text)}; }
inline Verdict Warning(std::string item, std::string text) {
  return {Level::kWarning, std::move(item), std::move(text)};
}
inline Verdict Error(std::string item, std::string text) { return {Level::kError, std::move(item), std::move(text)}; }

// What the earlier checks found that later ones build on, as the door's start would have it.
struct CheckContext {
  bool checkModem = false;                        // --check-modem: talk to the modem on the line
  std::optional<config::CallbackConfig> config;   // TELVER.CFG, when it could be read
  std::optional<doorkit::DropFileCaller> caller;  // the drop file, when it could be read
  doorkit::BbsType bbs = doorkit::BbsType::kNone; // the board type the drop file shows
};

using Verdicts = std::vector<Verdict>;

// Runs a check the way the door runs the same step: an end the door would take there (a missing
// drop file's exit code) or a run-time error becomes an error verdict on `item`.
Verdicts Guarded(const std::string& item, const std::function<Verdicts()>& check);

// The report line of a verdict: "ok       item: text".
std::string ReportLine(const Verdict& verdict);

// 0 when every verdict is ok, 1 with a warning, 2 with an error.
int CheckExitCode(const Verdicts& verdicts);

}  // namespace door
