/*
 * Splits the body of an AT command line into Command values without carrying any out.
 * ParseCommandLine reads a letter through a CommandReader, whose position the helpers share and
 * move forward, and picks the helper for that letter. One command that cannot be read voids the
 * whole line, while an empty body gives an empty list, which is valid. For example, E0 S0=1 DT12
 * gives echo 0, register 0 set to 1 and a dial string of T12.
 */
#include "modemsim/command_line.h"

#include <cctype>

namespace modemsim {
namespace {

constexpr int kMaxRegisterValue = 255;

class CommandReader {
 public:
  explicit CommandReader(std::string_view body) : body_(body) {}

  bool AtEnd() {
    SkipSpaces();
    return pos_ >= body_.size();
  }
  // Reads without a bounds check, so AtEnd must have just returned false; that call also skips the
  // spaces before the letter.
  char Letter() { return static_cast<char>(std::toupper(static_cast<unsigned char>(body_[pos_++]))); }
  bool Take(char ch) {
    SkipSpaces();
    if (pos_ < body_.size() && body_[pos_] == ch) {
      ++pos_;
      return true;
    }
    return false;
  }
  // A decimal number of at most three digits; `fallback` when no digit follows.
  std::optional<int> Number(int fallback) {
    SkipSpaces();
    int value = 0;
    int digits = 0;
    while (pos_ < body_.size() && std::isdigit(static_cast<unsigned char>(body_[pos_]))) {
      value = value * 10 + (body_[pos_++] - '0');
      // A fourth digit fails the number, even after leading zeros (0255), which also keeps value
      // far from overflow.
      if (++digits > 3) return std::nullopt;
    }
    return digits == 0 ? fallback : value;
  }
  std::string Rest() {
    std::string_view rest = body_.substr(pos_);
    pos_ = body_.size();
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
    return std::string(rest);
  }

 private:
  void SkipSpaces() {
    while (pos_ < body_.size() && body_[pos_] == ' ') ++pos_;
  }

  std::string_view body_;
  std::size_t pos_ = 0;
};

// Sn=v, Sn? or Sn alone (which only selects a register).
std::optional<Command> ParseRegister(CommandReader& reader) {
  // A missing number comes back as -1 and is refused, so a bare S is an error, whereas S0= with no
  // value sets 0.
  std::optional<int> reg = reader.Number(-1);
  if (!reg || *reg < 0 || *reg > kMaxRegisterValue) return std::nullopt;
  if (reader.Take('?')) return Command(CommandKind::kQueryRegister, 0, *reg);
  if (!reader.Take('=')) return Command(CommandKind::kSetting);
  std::optional<int> value = reader.Number(0);
  if (!value || *value > kMaxRegisterValue) return std::nullopt;
  return Command(CommandKind::kSetRegister, *value, *reg);
}

std::optional<Command> ParseBinary(CommandKind kind, CommandReader& reader) {
  // With no digit the value is 0, so E means E0 and H means H0; E2 is refused.
  std::optional<int> value = reader.Number(0);
  if (!value || *value > 1) return std::nullopt;
  return Command(kind, *value);
}

// A setting this modem accepts without acting on it: its letter has been read, a number may follow.
std::optional<Command> ParseSetting(CommandReader& reader) {
  if (!reader.Number(0)) return std::nullopt;
  return Command(CommandKind::kSetting);
}

}  // namespace

std::optional<std::vector<Command>> ParseCommandLine(std::string_view body) {
  CommandReader reader(body);
  std::vector<Command> commands;
  while (!reader.AtEnd()) {
    const char letter = reader.Letter();
    std::optional<Command> command;
    switch (letter) {
      case 'A':
        // A and O end the line: whatever follows is dropped unread, even if it would not parse.
        commands.emplace_back(CommandKind::kAnswer);
        return commands;
      case 'D':
        commands.push_back(Command::Dial(reader.Rest()));
        return commands;
      case 'O':
        commands.emplace_back(CommandKind::kOnline);
        return commands;
      case 'E': command = ParseBinary(CommandKind::kEcho, reader); break;
      case 'H': command = ParseBinary(CommandKind::kHook, reader); break;
      case 'S': command = ParseRegister(reader); break;
      case 'Z':
        if (reader.Number(0)) command = Command(CommandKind::kReset);
        break;
      case '&':
      case '\\':
      case '%':
        // Extended settings: the prefix, a letter and an optional number.
        if (reader.AtEnd() || !std::isalpha(static_cast<unsigned char>(reader.Letter()))) return std::nullopt;
        command = ParseSetting(reader);
        break;
      default:
        // Anything but a letter leaves command empty, and the check after the switch rejects the
        // line.
        if (std::isalpha(static_cast<unsigned char>(letter))) command = ParseSetting(reader);
        break;
    }
    if (!command) return std::nullopt;
    commands.push_back(*command);
  }
  return commands;
}

}  // namespace modemsim
