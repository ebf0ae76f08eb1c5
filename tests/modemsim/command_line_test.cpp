/*
 * Pins down how ParseCommandLine turns the text after "AT" into a list of commands, and that one
 * unreadable command makes it refuse the whole line.
 */
#include "modemsim/command_line.h"

#include <gtest/gtest.h>

namespace modemsim {
namespace {

using Commands = std::vector<Command>;

// Settings such as V1, X4 and &C1 all parse to this same command, which does not tell which of
// them was given.
Command Setting() { return Command(CommandKind::kSetting); }

TEST(CommandLine, ReadsTheCommandsOfALine) {
  struct Case {
    std::string body;
    Commands commands;
  };
  // Dial takes the rest of the line as its text, trailing blank dropped, and answer ends the line:
  // "AE0" yields no echo command.
  const Case cases[] = {
      {"", {}},
      {"Z", {Command(CommandKind::kReset)}},
      {"&F E1 V1 S0=0 X4", {Setting(), Command(CommandKind::kEcho, 1), Setting(),
                            Command(CommandKind::kSetRegister, 0, 0), Setting()}},
      {"e0s7?", {Command(CommandKind::kEcho, 0), Command(CommandKind::kQueryRegister, 0, 7)}},
      {"H", {Command(CommandKind::kHook, 0)}},
      {"H1", {Command(CommandKind::kHook, 1)}},
      {"&C1&D2\\N3%C0", {Setting(), Setting(), Setting(), Setting()}},
      {"M0DT 555-1234 ", {Setting(), Command::Dial("T 555-1234")}},
      {"dp5551234;", {Command::Dial("p5551234;")}},
      {"AE0", {Command(CommandKind::kAnswer)}},
      {"O", {Command(CommandKind::kOnline)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseCommandLine(c.body), c.commands) << "AT" << c.body;
  }
}

TEST(CommandLine, RefusesWhatNoModemUnderstands) {
  for (const char* body : {"H2", "E5", "S300=1", "S0=256", "X1234", "!", "&", "&1", "5", "S", "Q1?"}) {
    EXPECT_EQ(ParseCommandLine(body), std::nullopt) << "AT" << body;
  }
}

}  // namespace
}  // namespace modemsim
