/*
 * Parses the command line with one table, in which each option has its name, its help text and a
 * function that stores its value. ParseArguments looks names up in the table and Usage prints it,
 * so a new row is accepted and documented at once. Options take effect in the order given: a
 * repeated time overwrites the earlier one, while the dial outcomes and reply faults add up.
 * Unknown options, missing values and malformed times or counts end in a UsageError.
 */
#include "modemsim/settings.h"

#include <algorithm>
#include <charconv>
#include <functional>

#include "modemsim/duration.h"

namespace modemsim {
namespace {

// Upper limit for the ring count and for the number of dials a single option can add to the plan.
constexpr int kMaxCount = 1000;

// Turns the empty result of ParseDuration into an error that quotes the text to the user.
Millis TimeArgument(std::string_view text) {
  const std::optional<Millis> duration = ParseDuration(text);
  if (!duration) throw UsageError("not a time such as 2s, 1.5s or 200ms: \"" + std::string(text) + "\"");
  return *duration;
}

int ParseCount(std::string_view text, int minimum) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be the number: "3x" stops before the x, and an empty text, a leading space
  // or a plus sign is no number to from_chars. With a minimum of 1, both 0 and 1001 are refused.
  if (error != std::errc() || end != text.data() + text.size() || value < minimum || value > kMaxCount) {
    throw UsageError("not a count from " + std::to_string(minimum) + " to " + std::to_string(kMaxCount) + ": \"" +
                     std::string(text) + "\"");
  }
  return value;
}

// Empty pieces are kept: "A||B" gives "A", "" and "B". An empty text gives one empty line, so the
// result has at least one element.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0;;) {
    const std::size_t bar = text.find('|', start);
    // For the last piece bar is npos, which makes the length larger than what remains; substr then
    // stops at the end of the text.
    lines.emplace_back(text.substr(start, bar - start));
    if (bar == std::string_view::npos) return lines;
    start = bar + 1;
  }
}

// Appends to the plan, so "--busy 2 --voice 1" means busy, busy, voice. A count of 0 is allowed
// and adds nothing.
void AddOutcomes(Settings& settings, DialOutcome outcome, std::string_view count) {
  settings.pair.dialPlan.insert(settings.pair.dialPlan.end(), ParseCount(count, 0), outcome);
}

// Both modems share the switches that describe the line or a Hayes default.
template <typename Member>
void SetBoth(Settings& settings, Member member, const auto& value) {
  // The member is passed as a pointer to a data member of ModemOptions, so one helper serves both
  // the echo flag and the times.
  settings.pair.bbs.*member = value;
  settings.pair.caller.*member = value;
}

// One row of the table. The valueName is shown in the help and also decides whether the parser
// takes the next argument as a value.
struct Option {
  std::string_view name;
  std::string_view valueName;  // empty for a switch without a value
  std::string_view help;
  std::function<void(Settings&, std::string_view)> apply;
};

const std::vector<Option>& Options() {
  // Built on the first call and shared from then on. The string views in the rows refer to
  // literals, so they stay valid for the whole run.
  static const std::vector<Option> options = {
      {"--pty-file", "FILE", "also write BBS_PTY=... and CALLER_PTY=... lines to FILE",
       [](Settings& s, std::string_view v) { s.run.ptyFile = v; }},
      {"--transcript", "FILE", "log what each side sent and received, and the line's events",
       [](Settings& s, std::string_view v) { s.run.transcriptFile = v; }},
      {"--time-limit", "TIME", "end the run after TIME (default 600s)",
       [](Settings& s, std::string_view v) { s.run.timeLimit = TimeArgument(v); }},
      {"--linger", "TIME", "end once both ports have been closed for TIME (default 1s)",
       [](Settings& s, std::string_view v) { s.run.linger = TimeArgument(v); }},
      {"--drop-after", "TIME", "close the BBS side (carrier lost) TIME after the start",
       [](Settings& s, std::string_view v) { s.run.dropAfter = TimeArgument(v); }},
      {"--close-on-hangup", "", "close the BBS side (carrier lost) when the caller ends a call",
       [](Settings& s, std::string_view) { s.run.closeOnHangup = true; }},
      {"--no-echo", "", "modems start with command echo off (ATE0)",
       [](Settings& s, std::string_view) { SetBoth(s, &ModemOptions::echo, false); }},
      {"--echo-delay", "TIME", "command echo comes back TIME after each character (default 0)",
       [](Settings& s, std::string_view v) { SetBoth(s, &ModemOptions::echoDelay, TimeArgument(v)); }},
      {"--guard", "TIME", "escape guard time around +++ (default 1s)",
       [](Settings& s, std::string_view v) { SetBoth(s, &ModemOptions::guard, TimeArgument(v)); }},
      {"--dial-delay", "TIME", "from ATD to the first ring or the dial's result (default 1s)",
       [](Settings& s, std::string_view v) { s.pair.timing.dialDelay = TimeArgument(v); }},
      {"--ring-interval", "TIME", "between rings (default 2s)",
       [](Settings& s, std::string_view v) { s.pair.timing.ringInterval = TimeArgument(v); }},
      {"--connect-delay", "TIME", "from ATA to CONNECT 2400 on both sides (default 1.5s)",
       [](Settings& s, std::string_view v) { s.pair.timing.connectDelay = TimeArgument(v); }},
      {"--rings", "N", "rings before an unanswered dial ends with NO CARRIER (default 10)",
       [](Settings& s, std::string_view v) { s.pair.timing.rings = ParseCount(v, 1); }},
      {"--ringing", "", "report RINGING to the dialling side at each ring",
       [](Settings& s, std::string_view) { s.pair.timing.reportRinging = true; }},
      {"--connect-report", "TEXT",
       "the BBS modem reports a connection with TEXT, lines split at \"|\" (CARRIER 28800|CONNECT 28800)",
       [](Settings& s, std::string_view v) { s.pair.bbs.connectReport = SplitLines(v); }},
      {"--busy", "N", "the next N dials get BUSY",
       [](Settings& s, std::string_view v) { AddOutcomes(s, DialOutcome::kBusy, v); }},
      {"--no-dial-tone", "N", "the next N dials get NO DIAL TONE",
       [](Settings& s, std::string_view v) { AddOutcomes(s, DialOutcome::kNoDialTone, v); }},
      {"--voice", "N", "the next N dials get VOICE",
       [](Settings& s, std::string_view v) { AddOutcomes(s, DialOutcome::kVoice, v); }},
      {"--no-answer", "N", "the next N dials ring where nobody answers, then NO CARRIER",
       [](Settings& s, std::string_view v) { AddOutcomes(s, DialOutcome::kNoAnswer, v); }},
      {"--dial-result", "TEXT", "the next dial gets TEXT as its result (NO ANSWER, DELAYED, BLACKLISTED)",
       [](Settings& s, std::string_view v) {
         // The plan holds only the kind of outcome; the text goes into a queue of its own, one
         // word for each such entry and in the same order.
         s.pair.dialPlan.push_back(DialOutcome::kWord);
         s.pair.dialWords.emplace_back(v);
       }},
      {"--silent-to", "TEXT", "the BBS modem does not answer command lines containing TEXT",
       [](Settings& s, std::string_view v) { s.pair.bbs.faults.silentTo.emplace_back(v); }},
      {"--error-to", "TEXT", "the BBS modem answers ERROR to command lines containing TEXT",
       [](Settings& s, std::string_view v) { s.pair.bbs.faults.errorTo.emplace_back(v); }},
      {"--garbage-to", "TEXT", "the BBS modem answers line noise to command lines containing TEXT",
       [](Settings& s, std::string_view v) { s.pair.bbs.faults.garbageTo.emplace_back(v); }},
      {"--help", "", "show this text", [](Settings& s, std::string_view) { s.help = true; }},
  };
  return options;
}

}  // namespace

// Asking for help does not stop the parsing, so a bad argument after --help is still reported as
// an error.
Settings ParseArguments(const std::vector<std::string>& args) {
  Settings settings;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    const auto& options = Options();
    const auto option = std::find_if(options.begin(), options.end(), [&](const Option& o) { return o.name == name; });
    if (option == options.end()) throw UsageError("unknown option \"" + name + "\"");
    std::string_view value;
    if (!option->valueName.empty()) {
      if (i + 1 == args.size()) throw UsageError(name + " needs " + std::string(option->valueName));
      // The next argument is taken as it stands, even when it looks like an option: "--pty-file
      // --help" names a file "--help". The view refers to the string in args, which stays alive
      // while apply runs.
      value = args[++i];
    }
    try {
      option->apply(settings, value);
    } catch (const UsageError& error) {
      // The helpers know only the value, so the option's name is put in front here, as in:
      // --rings: not a count from 1 to 1000: "0".
      throw UsageError(name + ": " + error.what());
    }
  }
  return settings;
}

std::string Usage() {
  std::string text =
      "usage: modemsim [options]\n"
      "Two Hayes modems joined by a virtual telephone line, each on its own pseudo-terminal: the\n"
      "BBS side (the door's COM port) and the caller's side. Prints BBS_PTY=... and CALLER_PTY=...\n"
      "and runs until both ports have been opened and closed again, or the time limit.\n"
      "The BBS side keeps its carrier (the pseudo-terminal stays open) through hang-ups and redials;\n"
      "it is closed, which the door sees as carrier lost, only by --drop-after or --close-on-hangup.\n"
      "TIME is a number of seconds, or a number with the unit s or ms (1.5s, 200ms).\n"
      "Exit code: 0 when the ports are done with or on SIGINT/SIGTERM, 1 at the time limit, 2 for\n"
      "a usage error.\n\n";
  for (const Option& option : Options()) {
    std::string left = "  " + std::string(option.name);
    if (!option.valueName.empty()) left += " " + std::string(option.valueName);
    // Pads to 26 columns but keeps at least one space before the help: "  --rings N" has 11
    // characters and grows to 26, while a left part of 30 would grow to 31.
    left.resize(std::max<std::size_t>(left.size() + 1, 26), ' ');
    text += left + std::string(option.help) + "\n";
  }
  return text;
}

}  // namespace modemsim
