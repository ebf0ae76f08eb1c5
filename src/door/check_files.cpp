#include "door/check_files.h"

#include <string>

#include "config/config_file.h"
#include "door/number_lists.h"
#include "door/program_dir_check.h"
#include "doorkit/session.h"
#include "doorkit/strings.h"
#include "platform/files.h"

namespace door {
namespace {

using config::CallbackConfig;
using config::Range;

// The numbers of TELVER.CFG with the ranges the editor enforces on them.
struct RangedSetting {
  const char* name;
  int (*value)(const CallbackConfig&);
  Range range;
};

constexpr RangedSetting kRangedSettings[] = {
    {"PhoneFormat", [](const CallbackConfig& c) { return int{c.PhoneFormat}; }, config::kPhoneFormatRange},
    {"RedialCount", [](const CallbackConfig& c) { return int{c.RedialCount}; }, config::kRedialCountRange},
    {"PasswordTries", [](const CallbackConfig& c) { return int{c.PasswordTries}; }, config::kPasswordTriesRange},
    {"CarrierWaitSecs", [](const CallbackConfig& c) { return int{c.CarrierWaitSecs}; }, config::kSecondsRange},
    {"RedialDelaySecs", [](const CallbackConfig& c) { return int{c.RedialDelaySecs}; }, config::kSecondsRange},
    {"ValidatedSecurity", [](const CallbackConfig& c) { return int{c.ValidatedSecurity}; }, config::kSecurityRange},
    {"LdSecurity", [](const CallbackConfig& c) { return int{c.LdSecurity}; }, config::kSecurityRange},
    {"ExemptSecurity", [](const CallbackConfig& c) { return int{c.ExemptSecurity}; }, config::kSecurityRange},
    {"MessageBoard", [](const CallbackConfig& c) { return int{c.MessageBoard}; }, config::kMessageBoardRange},
    {"TwitSubDays", [](const CallbackConfig& c) { return int{c.TwitSubDays}; }, config::kSubDaysRange},
    {"ValidatedSubDays", [](const CallbackConfig& c) { return int{c.ValidatedSubDays}; }, config::kSubDaysRange},
    {"LdSubDays", [](const CallbackConfig& c) { return int{c.LdSubDays}; }, config::kSubDaysRange},
};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

Verdicts SettingVerdicts(const CallbackConfig& cfg) {
  Verdicts found;
  std::string inRange;
  for (const RangedSetting& setting : kRangedSettings) {
    const int value = setting.value(cfg);
    const std::string shown = std::string(setting.name) + " " + std::to_string(value);
    if (value < setting.range.lowest || value > setting.range.highest)
      found.push_back(Error("TELVER.CFG", shown + " out of range " + std::to_string(setting.range.lowest) + ".." +
                                              std::to_string(setting.range.highest)));
    else
      inRange += (inRange.empty() ? "" : ", ") + shown;
  }
  found.insert(found.begin(), Ok("TELVER.CFG", "in range: " + inRange));
  return found;
}

Verdicts ModemStringVerdicts(const CallbackConfig& cfg) {
  Verdicts found;
  found.push_back(Ok("modem strings", "init " + Quoted(cfg.ModemInit) + ", dial prefix " + Quoted(cfg.DialPrefix) +
                                          ", long-distance prefix " + Quoted(cfg.LdPrefix)));
  if (cfg.DialPrefix.empty()) found.push_back(Error("modem strings", "no dial prefix: the door cannot dial"));
  return found;
}

Verdict AreaCodeVerdict(const CallbackConfig& cfg) {
  const bool digits = cfg.AreaCode.size() == config::kAreaCodeMax &&
                      cfg.AreaCode.find_first_not_of("0123456789") == std::string::npos;
  if (digits) return Ok("area code", cfg.AreaCode);
  return Warning("area code", Quoted(cfg.AreaCode) +
                                  " is not three digits: no number is recognised as in the board's area code");
}

}  // namespace

Verdicts CheckProgramDir(CheckContext&) {
  const std::string& dir = doorkit::Session().ProgramDir;
  const std::string problem = ProgramDirProblem(dir, ZQ_INSTALL_BINDIR);
  if (!problem.empty()) return {Error("program directory", problem)};
  return {Ok("program directory", dir + " (the door may write there)")};
}

Verdicts CheckConfiguration(CheckContext& context) {
  context.config = config::LoadDoorConfig(doorkit::Session().ProgramDir);
  if (!context.config)
    return {Error("TELVER.CFG", "not found in the program directory: the door ends with \"Callback configuration "
                                "file not found.\" (run telsetup there)")};
  Verdicts found = SettingVerdicts(*context.config);
  for (Verdict& v : ModemStringVerdicts(*context.config)) found.push_back(std::move(v));
  found.push_back(AreaCodeVerdict(*context.config));
  return found;
}

Verdicts CheckNumberLists(CheckContext&) {
  Verdicts found;
  if (doorkit::FileExists(doorkit::Session().ProgramDir + std::string(kLocalListName)))
    found.push_back(Ok(std::string(kLocalListName), "found"));
  else
    found.push_back(Error(std::string(kLocalListName), "not found: the door ends with code 15"));
  auto optional = [&found](std::string_view name, const char* without) {
    if (OpenNumberList(name))
      found.push_back(Ok(std::string(name), "found"));
    else
      found.push_back(Ok(std::string(name), std::string("none: ") + without));
  };
  optional(kOkListName, "no number has been called back yet (the door creates it)");
  optional(kBadListName, "no barred numbers");
  return found;
}

}  // namespace door
