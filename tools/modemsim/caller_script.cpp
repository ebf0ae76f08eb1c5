/*
 * Turns the text of a caller script into steps and plays them in order on a terminal line.
 * ParseCallerScript cuts the text into lines, ParseStep looks up the first word in kSyntax, and
 * the entry found says how to read the rest. RunCallerScript then hands each step to Play along
 * with one Pace, through which the timeout, chardelay and guard steps affect those after them.
 * Unreadable text throws ScriptError, while a step that fails in play ends the run with an outcome
 * naming its line.
 */
#include "modemsim/caller_script.h"

#include <algorithm>
#include <array>
#include <optional>

#include "modemsim/duration.h"
#include "modemsim/terminal_line.h"
#include "modemsim/text_escapes.h"

namespace modemsim {
namespace {

using Kind = ScriptStep::Kind;

enum class Argument { kNone, kText, kTime };

struct StepSyntax {
  std::string_view word;
  Kind kind;
  Argument argument;
};

// Words are matched exactly, in lower case. The array size has to follow the number of rows, as a
// larger one would add an entry with an empty word.
constexpr std::array<StepSyntax, 9> kSyntax = {{
    {"expect", Kind::kExpect, Argument::kText},
    {"send", Kind::kSend, Argument::kText},
    {"type", Kind::kType, Argument::kText},
    {"answer", Kind::kAnswer, Argument::kNone},
    {"hangup", Kind::kHangUp, Argument::kNone},
    {"sleep", Kind::kSleep, Argument::kTime},
    {"timeout", Kind::kTimeout, Argument::kTime},
    {"chardelay", Kind::kCharDelay, Argument::kTime},
    {"guard", Kind::kGuard, Argument::kTime},
}};

std::string_view Trimmed(std::string_view text) {
  const auto isSpace = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::string TextArgument(std::string_view argument, const std::string& where) {
  // One pair of outer quotes is removed before the escapes are decoded. The size test keeps a lone
  // quote mark as text, and an empty pair of quotes is refused below.
  if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"') {
    argument = argument.substr(1, argument.size() - 2);
  }
  const std::optional<std::string> text = Unescaped(argument);
  if (!text) throw ScriptError(where + ": unknown or incomplete escape");
  if (text->empty()) throw ScriptError(where + ": the text is empty");
  return *text;
}

ScriptStep ParseStep(std::string_view line, int lineNumber) {
  const std::string where = "line " + std::to_string(lineNumber);
  // find_first_of gives npos for a word on its own; capped to the line's size, it leaves an empty
  // argument instead of making the substr below throw.
  const std::size_t wordEnd = std::min(line.find_first_of(" \t"), line.size());
  const std::string_view word = line.substr(0, wordEnd);
  const std::string_view argument = Trimmed(line.substr(wordEnd));
  const auto syntax = std::find_if(kSyntax.begin(), kSyntax.end(), [&](const StepSyntax& s) { return s.word == word; });
  if (syntax == kSyntax.end()) throw ScriptError(where + ": unknown step \"" + std::string(word) + "\"");
  ScriptStep step;
  step.kind = syntax->kind;
  step.lineNumber = lineNumber;
  switch (syntax->argument) {
    case Argument::kNone:
      if (!argument.empty()) throw ScriptError(where + ": " + std::string(word) + " takes nothing after it");
      break;
    case Argument::kText:
      step.text = TextArgument(argument, where);
      break;
    case Argument::kTime: {
      const std::optional<Millis> duration = ParseDuration(argument);
      if (!duration) throw ScriptError(where + ": not a time such as 2, 1.5s or 200ms");
      step.duration = *duration;
      break;
    }
  }
  return step;
}

// The settings a script can change as it goes.
struct Pace {
  Millis timeout{30'000};
  Millis charDelay{50};
  Millis guard{1100};
};

// Cuts to tenths without rounding: 1990 ms gives 1.9s and 30000 ms gives 30.0s.
std::string Seconds(Millis duration) {
  return std::to_string(duration.count() / 1000) + "." + std::to_string(duration.count() % 1000 / 100) + "s";
}

// Carries out one step; the failure's reason, or nothing.
std::optional<std::string> Play(TerminalLine& line, const ScriptStep& step, Pace& pace) {
  const auto waitFor = [&](std::string_view text) -> std::optional<std::string> {
    if (line.WaitFor(text, SteadyClock::now() + pace.timeout)) return std::nullopt;
    const std::string what = "\"" + Escaped(text) + "\"";
    if (line.Lost()) return "the line was closed before " + what + " arrived";
    return "no " + what + " within " + Seconds(pace.timeout);
  };
  const auto listen = [&](Millis duration) { line.Listen(SteadyClock::now() + duration); };
  switch (step.kind) {
    case Kind::kExpect:
      return waitFor(step.text);
    case Kind::kSend:
      line.Send(step.text);
      return std::nullopt;
    case Kind::kType:
      for (const char ch : step.text) {
        line.Send(std::string_view(&ch, 1));
        // The pause also follows the last character, and is spent in Listen so that receiving goes
        // on.
        listen(pace.charDelay);
      }
      return std::nullopt;
    case Kind::kAnswer:
      if (std::optional<std::string> failure = waitFor("RING")) return failure;
      line.Send("ATA\r");
      return std::nullopt;
    case Kind::kHangUp:
      listen(pace.guard);
      // Sent in one piece to keep the gaps between the plus signs short. HayesModem takes them as
      // an escape only with silence on both sides, so ATH has to wait for the second guard.
      line.Send("+++");
      listen(pace.guard);
      line.Send("ATH\r");
      return std::nullopt;
    case Kind::kSleep:
      listen(step.duration);
      return std::nullopt;
    case Kind::kTimeout:
      pace.timeout = step.duration;
      return std::nullopt;
    case Kind::kCharDelay:
      pace.charDelay = step.duration;
      return std::nullopt;
    case Kind::kGuard:
      pace.guard = step.duration;
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::vector<ScriptStep> ParseCallerScript(std::string_view script) {
  std::vector<ScriptStep> steps;
  int lineNumber = 0;
  while (!script.empty()) {
    const std::size_t end = std::min(script.find('\n'), script.size());
    const std::string_view line = Trimmed(script.substr(0, end));
    // A last line without a newline has end equal to the size, and end + 1 would run past the
    // view.
    script.remove_prefix(std::min(end + 1, script.size()));
    // Counted before blank and comment lines are skipped, so that messages give the line as
    // numbered in the script.
    ++lineNumber;
    if (line.empty() || line.front() == '#') continue;
    steps.push_back(ParseStep(line, lineNumber));
  }
  return steps;
}

ScriptOutcome RunCallerScript(TerminalLine& line, const std::vector<ScriptStep>& steps) {
  Pace pace;
  for (const ScriptStep& step : steps) {
    try {
      if (std::optional<std::string> failure = Play(line, step, pace)) {
        return {false, "line " + std::to_string(step.lineNumber) + ": " + *failure};
      }
    } catch (const std::exception& error) {
      return {false, "line " + std::to_string(step.lineNumber) + ": " + error.what()};
    }
  }
  return {true, ""};
}

}  // namespace modemsim
