/*
 * Checks how TERM leads to a usable terminal description: the fallback worked out from the name
 * alone, the wording of each problem, and the probe of a real descriptor. The probe reads TERM
 * from the environment, so its cases set the variable through ScopedEnv first. Its results also
 * rest on the xterm, screen and dumb descriptions installed on the machine.
 */
#include "platform/terminal_type.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/curses_renderer.h"
#include "support/pseudo_terminal.h"
#include "support/scoped_env.h"

namespace platform {
namespace {

TEST(TerminalTypeTest, MissingDescriptionsFallBackOnlyWithinTheirFamily) {
  struct Case {
    const char* term;
    const char* fallback;
  };
  // A fallback needs the family name alone or followed by a hyphen: "xtermish" merely starts like
  // xterm and gets none. The names xterm and screen are themselves the last resort of their
  // families, so they have no further fallback.
  const Case cases[] = {
      {"xterm-256color", "xterm"}, {"xterm-direct", "xterm"}, {"tmux-256color", "screen"}, {"tmux", "screen"},
      {"screen-256color-bce", "screen"}, {"xterm", ""}, {"screen", ""}, {"linux", ""}, {"vt100", ""},
      {"rxvt-unicode-256color", ""}, {"dumb", ""}, {"xtermish", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FallbackTerminalType(c.term), c.fallback) << c.term;
}

TEST(TerminalTypeTest, ProblemsNameTheTerminalType) {
  TerminalType type;
  type.term = "vt9000";
  type.verdict = TerminalType::Verdict::kUnknown;
  EXPECT_EQ(TerminalTypeProblem(type), "the terminal type \"vt9000\" (TERM) is unknown");
  type.term = "dumb";
  type.verdict = TerminalType::Verdict::kNotFullScreen;
  EXPECT_EQ(TerminalTypeProblem(type), "the terminal type \"dumb\" (TERM) cannot place the cursor");
  // The term is still "dumb" here, so the empty text comes from the verdict alone.
  type.verdict = TerminalType::Verdict::kUsable;
  EXPECT_EQ(TerminalTypeProblem(type), "");
}

TEST(TerminalTypeTest, ProbeOfATerminalFollowsTerm) {
  testsupport::PseudoTerminal pty;
  const int fd = ::open(pty.Name().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  struct Case {
    std::optional<std::string> term;
    TerminalType::Verdict verdict;
    const char* description;
  };
  const Case cases[] = {
      {"xterm", TerminalType::Verdict::kUsable, "xterm"},
      {"xterm-nosuchvariant", TerminalType::Verdict::kUsable, "xterm"},
      {"tmux-nosuchvariant", TerminalType::Verdict::kUsable, "screen"},
      {"vt9000", TerminalType::Verdict::kUnknown, ""},
      {"dumb", TerminalType::Verdict::kNotFullScreen, ""},
      {std::nullopt, TerminalType::Verdict::kUnset, ""},
      {"", TerminalType::Verdict::kUnset, ""},
  };
  // An invented variant has no description of its own, so the probe settles on its family's and
  // reports that name.
  for (const Case& c : cases) {
    testsupport::ScopedEnv term("TERM", c.term);
    const TerminalType type = CursesRenderer::Probe(fd);
    EXPECT_EQ(type.verdict, c.verdict) << c.term.value_or("(unset)");
    EXPECT_EQ(type.description, c.description) << c.term.value_or("(unset)");
  }
  ::close(fd);
}

TEST(TerminalTypeTest, OutputThatIsNoTerminalIsNeverDrawn) {
  // TERM names a usable type, so the pipe alone accounts for the verdict.
  testsupport::ScopedEnv term("TERM", "xterm");
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  EXPECT_EQ(CursesRenderer::Probe(fds[1]).verdict, TerminalType::Verdict::kNotATerminal);
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace
}  // namespace platform
