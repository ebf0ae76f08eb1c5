// Accented letters typed into TELSETUP's form on the two kinds of terminal a sysop has: one that
// sends Alt as Esc and the letter and does not answer the Alt mode's query (tmux), and one that
// confirms the mode (the test's own emulator, answering as xterm does). The letters are stored as
// their CP437 codes, and the Alt keys still work.
#include <gtest/gtest.h>

#include <string>

#include "config/config_file.h"
#include "support/delayed_answering_terminal.h"
#include "support/temp_dir.h"
#include "support/tmux_terminal.h"
#include "child_program.h"

namespace {

using testsupport::ShellQuoted;

constexpr const char* kTyped = "Caf\u00e9 Z\u00fcrich";
constexpr const char* kStored = "Caf\x82 Z\x81rich";

std::string StoredLocation(const testsupport::TempDir& dir) {
  return config::ReadConfigFile(dir.File("TELVER.CFG")).BbsLocation;
}

TEST(TypedLettersTest, AccentedLettersInAFieldOnATerminalSendingAltAsEscAndALetter) {
  testsupport::TempDir dir;
  testsupport::TmuxTerminal term(dir.Path(), ShellQuoted(TELSETUP_BINARY), 80, 25);
  ASSERT_TRUE(term.WaitForText(13, " TELSETUP 1.00 "));
  term.Text("cc");  // Configure, Configure ZUZ
  ASSERT_TRUE(term.WaitForText(4, "[ System Information ]"));
  term.Keys("Down");  // the location
  term.Text(kTyped);
  ASSERT_TRUE(term.WaitFor([&] { return term.Row(6).find(kTyped) != std::string::npos; })) << term.Row(6);
  term.Keys("-R");  // the terminal forgets what it shows; Alt-L brings it back
  ASSERT_TRUE(term.WaitFor([&] { return term.Row(6).find(kTyped) == std::string::npos; }));
  term.Keys("M-l");
  EXPECT_TRUE(term.WaitFor([&] { return term.Row(6).find(kTyped) != std::string::npos; })) << "Alt-L redraws";
  term.Keys("F10");
  ASSERT_TRUE(term.WaitForText(13, " TELSETUP 1.00 "));
  term.Text("eq");  // Exit, Quit & Save
  ASSERT_TRUE(term.WaitFor([&] { return term.Ended(); }));
  EXPECT_EQ(StoredLocation(dir), kStored);
}

TEST(TypedLettersTest, AccentedLettersInAFieldOnATerminalThatConfirmedTheAltMode) {
  testsupport::TempDir dir;
  testsupport::DelayedAnsweringTerminal terminal(false);
  testsupport::ChildProgram::Options options(dir.Path(), {"TERM=xterm", "LANG=C.UTF-8"}, "");
  options.terminal = terminal.Name();
  testsupport::ChildProgram telsetup({TELSETUP_BINARY}, options);
  ASSERT_TRUE(terminal.WaitForOutput("TELSETUP 1.00"));
  ASSERT_TRUE(terminal.WaitForOutput("\x1b[?1036h")) << "the mode set after the answer that it is off";
  terminal.Type("cc");
  ASSERT_TRUE(terminal.WaitForOutput("System Information"));
  terminal.Type("\x1b[B");  // down to the location
  ASSERT_TRUE(terminal.WaitForOutput("Location of your BBS"));
  std::size_t shown = terminal.Output().size();
  terminal.Type(kTyped);
  ASSERT_TRUE(terminal.WaitForOutput("rich", shown));
  shown = terminal.Output().size();
  terminal.Type("\x1bl");  // Alt-L, as the terminal now sends it
  EXPECT_TRUE(terminal.WaitForOutput("System Information", shown)) << "the whole screen drawn again";
  terminal.Type("\x1b[21~");  // F10
  ASSERT_TRUE(terminal.WaitForOutput("Exit", shown));
  terminal.Type("eq");
  ASSERT_EQ(telsetup.WaitForExit(std::chrono::seconds(20)), 0);
  EXPECT_EQ(StoredLocation(dir), kStored);
  EXPECT_FALSE(terminal.ModeOn()) << "the mode put back as found";
  EXPECT_EQ(terminal.LeftToRead(), "");
}

}  // namespace
