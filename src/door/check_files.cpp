/*
 * Checks the door's own files: its directory, TELVER.CFG, the number lists, the screens and the
 * notices. The configuration step is the one that others depend on: it puts the settings into the
 * context and into the door's state, and the notices step does nothing without them. The
 * directory, list and screen steps need just the session's program directory, so they report even
 * when the configuration cannot be read.
 */
#include "door/check_steps.h"

#include <algorithm>
#include <string>

#include "config/config_file.h"
#include "door/door_state.h"
#include "door/number_lists.h"
#include "door/program_dir_check.h"
#include "doorkit/session.h"

namespace door {
namespace {

// The screens the door shows in place of its built-in ones, and the notices it posts.
constexpr const char* kScreens[] = {"precall.txt",  "explain.txt", "addphone.txt", "askphone.txt",
                                    "telsysop.txt", "NO_LD.TXT",   "lochang.txt",  "ldhang.txt"};
// Unlike the screens, these have no built-in form: a missing one is left out of the report.
constexpr const char* kNotices[] = {"WELCOME.MSG",  "VERIFIED.MSG", "FAILPW.MSG", "NOTUSED.MSG",
                                    "LDUPDATE.MSG", "NONEED.MSG",   "IEMSI.MSG"};

// The helper returns a text when something is wrong and nothing when the directory will do.
void CheckProgramDir(CheckReport& report, const std::string& dir) {
  if (const std::optional<std::string> problem = ProgramDirProblem(dir, ZQ_INSTALL_BINDIR)) {
    report.Fail("program directory", *problem);
  } else {
    report.Ok("program directory", dir + " (the door may write there)");
  }
}

std::optional<config::CallbackConfig> CheckConfig(CheckReport& report, const std::string& dir) {
  std::optional<config::CallbackConfig> cfg;
  try {
    // Two different failures: a file that cannot be read properly throws, and one that is not
    // there gives an empty result. Both end the check without a configuration.
    cfg = config::LoadDoorConfig(dir);
  } catch (const platform::RunTimeError& error) {
    report.Fail("TELVER.CFG", FaultText(error));
    return std::nullopt;
  }
  if (!cfg) {
    report.Fail("TELVER.CFG", "not found in " + dir + " (run telsetup there)");
    return std::nullopt;
  }
  struct Number {
    const char* name;
    int value;
    config::Range range;
  };
  const Number numbers[] = {
      {"PhoneFormat", cfg->PhoneFormat, config::kPhoneFormatRange},
      {"MessageBoard", cfg->MessageBoard, config::kMessageBoardRange},
      {"RedialCount", cfg->RedialCount, config::kRedialCountRange},
      {"PasswordTries", cfg->PasswordTries, config::kPasswordTriesRange},
      {"CarrierWaitSecs", cfg->CarrierWaitSecs, config::kSecondsRange},
      {"RedialDelaySecs", cfg->RedialDelaySecs, config::kSecondsRange},
      {"ValidatedSecurity", cfg->ValidatedSecurity, config::kSecurityRange},
      {"LdSecurity", cfg->LdSecurity, config::kSecurityRange},
      {"TwitSubDays", cfg->TwitSubDays, config::kSubDaysRange},
      {"ValidatedSubDays", cfg->ValidatedSubDays, config::kSubDaysRange},
      {"LdSubDays", cfg->LdSubDays, config::kSubDaysRange},
  };
  bool inRange = true;
  for (const Number& n : numbers) {
    // Both ends of a range belong to it: for 1..10 the value 10 passes and 11 is reported. The
    // loop goes on after a bad value, so one run names them all, and the configuration is still
    // returned and used.
    if (n.value >= n.range.lowest && n.value <= n.range.highest) continue;
    inRange = false;
    report.Warn(std::string("TELVER.CFG ") + n.name,
                std::to_string(n.value) + " is outside " + std::to_string(n.range.lowest) + ".." +
                    std::to_string(n.range.highest) + " (telsetup keeps it within)");
  }
  if (inRange) report.Ok("TELVER.CFG", "read, every number within its range");
  if (cfg->DialPrefix.empty()) report.Warn("dial prefix", "empty: the modem is sent the bare number");
  else report.Ok("dial prefix", Quoted(cfg->DialPrefix));
  report.Ok("modem init string", Quoted(cfg->ModemInit));
  // Compares characters directly, so the locale has no say in what a digit is. "212" passes; "21",
  // "2a2" and an empty code get the warning.
  const bool threeDigits = cfg->AreaCode.size() == 3 && std::all_of(cfg->AreaCode.begin(), cfg->AreaCode.end(),
                                                                    [](char c) { return c >= '0' && c <= '9'; });
  if (threeDigits) report.Ok("area code", cfg->AreaCode);
  else report.Warn("area code", Quoted(cfg->AreaCode) + " is not three digits: it is never left out of a number");
  return cfg;
}

// Names are appended to dir with no separator, so dir must end in one. A missing TELVER.LOC is the
// single failure here, as the door can start without the other two.
void CheckLists(CheckReport& report, const std::string& dir) {
  if (Found(dir + std::string(kLocalListName))) report.Ok("TELVER.LOC", "found");
  else report.Fail("TELVER.LOC", "missing: the door ends with exit code 15");
  if (Found(dir + std::string(kOkListName))) report.Ok("TELVER.OK", "found");
  else report.Ok("TELVER.OK", "none yet: the first verified number makes it");
  if (Found(dir + std::string(kBadListName))) report.Ok("TELVER.BAD", "found");
  else report.Ok("TELVER.BAD", "none: no number is barred");
}

// A screen without an extension stands for its ANSI and plain forms: the plain one is shown to
// callers without ANSI graphics, who are told it is missing when only the other is there.
void CheckScreens(CheckReport& report, const std::string& dir) {
  const bool ansi = Found(dir + "UINFO.ANS").has_value();
  const bool plain = Found(dir + "UINFO.ASC").has_value();
  if (ansi && !plain) {
    report.Warn("UINFO", "UINFO.ANS only: a caller without ANSI graphics is told that UINFO.ASC is missing");
  } else if (ansi || plain) {
    // With both forms the text reads "UINFO.ANS for ANSI callers, UINFO.ASC for the others"; with
    // the plain one alone, "UINFO.ASC for every caller".
    report.Ok("UINFO", std::string(ansi ? "UINFO.ANS for ANSI callers, " : "") + "UINFO.ASC" +
                           (ansi ? " for the others" : " for every caller"));
  } else {
    report.Ok("UINFO", "none: the built-in information screen");
  }
  std::string own;
  std::string builtIn;
  // The condition picks which of the two strings the name is added to, so each screen lands in
  // exactly one.
  for (const char* screen : kScreens) (Found(dir + screen) ? own : builtIn) += std::string(" ") + screen;
  // Each name was added with a space before it, and substr(1) drops the first. The empty test is
  // needed, since substr(1) on an empty string throws.
  if (!own.empty()) report.Ok("screens of the sysop", own.substr(1));
  if (!builtIn.empty()) report.Ok("built-in screens", builtIn.substr(1));
}

void CheckNotices(CheckReport& report, const std::string& dir, const config::CallbackConfig& cfg) {
  if (cfg.MessageBoard == 0) {
    report.Ok("notices", "MessageBoard is 0: none are posted");
    return;
  }
  std::string found;
  for (const char* notice : kNotices)
    if (Found(dir + notice)) found += std::string(" ") + notice;
  // Here the leading space is kept because it follows the colon: "posted to board 5: WELCOME.MSG".
  report.Ok("notices", found.empty() ? "no notice file: none are posted"
                                     : "posted to board " + std::to_string(cfg.MessageBoard) + ":" + found);
}

}  // namespace

void CheckProgramDirStep(CheckReport& report, CheckContext&) { CheckProgramDir(report, doorkit::Session().ProgramDir); }

void CheckConfigStep(CheckReport& report, CheckContext& context) {
  context.config = CheckConfig(report, doorkit::Session().ProgramDir);
  // Copied just after a successful load, so a failed one leaves the door's earlier settings in
  // place. Code that reads Door().Config in a later step depends on this one having run.
  if (context.config) Door().Config = *context.config;
}

void CheckListsStep(CheckReport& report, CheckContext&) { CheckLists(report, doorkit::Session().ProgramDir); }

void CheckScreensStep(CheckReport& report, CheckContext&) { CheckScreens(report, doorkit::Session().ProgramDir); }

void CheckNoticesStep(CheckReport& report, CheckContext& context) {
  if (context.config) CheckNotices(report, doorkit::Session().ProgramDir, *context.config);
}

}  // namespace door
