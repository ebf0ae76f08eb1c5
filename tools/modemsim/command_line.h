#pragma once
// Parses the body of a Hayes command line (what follows "AT", up to the CR) into commands.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace modemsim {

enum class CommandKind {
  kAnswer,         // A: answer an incoming call (ends the line)
  kDial,           // D<dial string>: dial (takes the rest of the line)
  kEcho,           // E0 / E1
  kHook,           // H0 (on hook, hang up) / H1 (off hook)
  kOnline,         // O: back to data mode (ends the line)
  kReset,          // Z: back to the power-on settings
  kSetRegister,    // Sn=v
  kQueryRegister,  // Sn?
  kSetting,        // any other setting (V1, X4, &C1, \N3, ...): accepted and without effect here
};

struct Command {
  explicit Command(CommandKind kind, int value = 0, int reg = 0, std::string dialString = {})
      : kind(kind), value(value), reg(reg), dialString(std::move(dialString)) {}
  static Command Dial(std::string dialString) { return Command(CommandKind::kDial, 0, 0, std::move(dialString)); }

  CommandKind kind;
  int value;               // E, H: the digit; Sn=v: v
  int reg;                 // Sn: n
  std::string dialString;  // D: the rest of the line, spaces at its ends removed
  bool operator==(const Command&) const = default;
};

// The commands of one line, or nothing when the line is not valid (the modem answers ERROR).
// Letters may be upper or lower case; spaces between commands are ignored.
std::optional<std::vector<Command>> ParseCommandLine(std::string_view body);

}  // namespace modemsim
