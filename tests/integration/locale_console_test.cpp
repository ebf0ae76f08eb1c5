// Both programs on terminals whose locale is not UTF-8: exactly which bytes reach the terminal,
// frames in the terminal's line drawing, and what a typed character becomes in TELVER.CFG.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "config/callback_config.h"
#include "integration/call_rig.h"
#include "integration/child_program.h"
#include "support/answering_terminal.h"
#include "support/locales.h"
#include "support/temp_dir.h"
#include "support/tmux_terminal.h"

namespace {

using testsupport::AnsweringTerminal;
using testsupport::ChildProgram;
using testsupport::kLatin1Locale;
using testsupport::LineDrawingText;
using testsupport::LocaleEnvironment;

constexpr std::string_view kF10 = "\x1b[21~";
constexpr std::string_view kDown = "\x1b[B";
constexpr std::string_view kRefusal = "That character is not in the PC character set (CP437) and cannot be stored";

// What TELSETUP stored as the BBS location.
std::string StoredLocation(const testsupport::TempDir& dir) {
  const std::string file = dir.Read("TELVER.CFG");
  if (file.size() != config::kCallbackConfigSize) return "(no TELVER.CFG)";
  std::array<std::uint8_t, config::kCallbackConfigSize> bytes{};
  std::copy(file.begin(), file.end(), bytes.begin());
  return config::DecodeCallbackConfig(bytes).BbsLocation;
}

bool HasByteIn(std::string_view bytes, unsigned char low, unsigned char high) {
  return std::ranges::any_of(bytes, [&](char c) { return static_cast<unsigned char>(c) >= low && static_cast<unsigned char>(c) <= high; });
}

struct TypedCase {
  const char* name;
  const char* locale;
  std::string typed;     // the location as the terminal sends it, in the locale's encoding
  std::string stored;    // its CP437 bytes in TELVER.CFG
  bool refused;          // a character of it has no CP437 code
};

class TelsetupInLocale : public ::testing::TestWithParam<TypedCase> {};

// TELSETUP on a terminal of the locale: the form opened, the location typed, saved. The bytes the
// terminal received hold nothing outside the locale's character set, frames are drawn in the
// terminal's line drawing, and the location is stored in CP437.
TEST_P(TelsetupInLocale, DrawsInTheLocalesCharacterSetAndStoresTypedCharactersAsCp437) {
  const TypedCase& c = GetParam();
  ASSERT_FALSE(testsupport::GeneratedLocales().empty()) << "localedef could not make " << kLatin1Locale;
  testsupport::TempDir dir;
  AnsweringTerminal term;
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "TERM=xterm"};
  for (const std::string& entry : LocaleEnvironment(c.locale)) env.push_back(entry);
  ChildProgram::Options options(dir.Path(), env, dir.File("output"));
  options.terminal = term.Name();
  ChildProgram telsetup({TELSETUP_BINARY}, options);

  ASSERT_TRUE(term.Pump(10000, " TELSETUP 1.00 ")) << term.Received();
  term.Type("cc");  // Configure, Configure ZUZ
  ASSERT_TRUE(term.Pump(10000, "[ System Information ]"));
  term.Type(kDown);
  ASSERT_TRUE(term.Pump(10000, "Please Enter the Location of your BBS"));
  // One key at a time, as typed: a terminal sends each character's bytes together, and a UTF-8
  // character cut apart for longer than the keyboard's wait would be two refused bytes.
  const bool utf8 = std::string_view(c.locale).ends_with("UTF-8");
  for (std::size_t at = 0; at < c.typed.size();) {
    std::size_t length = 1;
    while (utf8 && at + length < c.typed.size() && (static_cast<unsigned char>(c.typed[at + length]) & 0xC0) == 0x80)
      ++length;
    term.Type(c.typed.substr(at, length));
    term.Pump(5);
    at += length;
  }
  EXPECT_EQ(term.Pump(3000, kRefusal), c.refused);
  term.Type(kF10);
  term.Pump(300);
  term.Type("eq");  // Exit, Quit & Save
  ASSERT_EQ(telsetup.WaitForExit(std::chrono::seconds(10)), 0);
  term.Pump(200);
  EXPECT_EQ(StoredLocation(dir), c.stored);

  const std::string& bytes = term.Received();
  const std::string locale = c.locale;
  if (locale == "C") {
    EXPECT_FALSE(HasByteIn(bytes, 0x80, 0xFF)) << "only ASCII under LANG=C";
  } else if (locale == kLatin1Locale) {
    EXPECT_FALSE(HasByteIn(bytes, 0x80, 0x9F)) << "no C1 control codes under Latin-1";
  }
  if (locale == "C.UTF-8") return;
  // Frames, corners and the shaded background in the terminal's line-drawing set, and nothing else.
  const std::string drawn = LineDrawingText(bytes);
  for (char letter : std::string("lkmjqxa")) EXPECT_NE(drawn.find(letter), std::string::npos) << letter;
  EXPECT_EQ(drawn.find_first_not_of("lkmjqxtuvwna"), std::string::npos) << drawn;
}

// "Café Zürich, Ça ñ" with "€" (UTF-8) or "¤" (Latin-1), and "ã", which CP437 lacks, in between.
INSTANTIATE_TEST_SUITE_P(
    TypedCharacters, TelsetupInLocale,
    ::testing::Values(TypedCase{"Utf8", "C.UTF-8", "Caf\xC3\xA9 Z\xC3\xBCrich, \xC3\x87" "a \xE2\x82\xAC\xC3\xB1\xC3\xA3",
                                "Caf\x82 Z\x81rich, \x80" "a \xA4", true},
                      TypedCase{"Latin1", kLatin1Locale, "Caf\xE9 Z\xFCrich, \xC7" "a \xA4\xF1\xE3",
                                "Caf\x82 Z\x81rich, \x80" "a \xA4", true},
                      TypedCase{"CLocaleReadsLatin1", "C", "Caf\xE9 Z\xFCrich", "Caf\x82 Z\x81rich", false}),
    [](const auto& info) { return std::string(info.param.name); });

class TelsetupFramesOnTmux : public ::testing::TestWithParam<const char*> {};

// The rows tmux shows, each cell of its line-drawing set as the character it shows.
std::vector<std::string> ShownRows(testsupport::TmuxTerminal& term) {
  static const std::map<char, std::string> kShown = {
      {'l', "\u250C"}, {'k', "\u2510"}, {'m', "\u2514"}, {'j', "\u2518"}, {'q', "\u2500"}, {'x', "\u2502"},
      {'t', "\u251C"}, {'u', "\u2524"}, {'v', "\u2534"}, {'w', "\u252C"}, {'n', "\u253C"}, {'a', "\u2592"}};
  std::vector<std::string> rows;
  bool lineDrawing = false;  // shift out (SO) and in (SI) mark the cells of the set
  for (const std::string& row : term.ScreenWithAttributes()) {
    std::string shown;
    for (char c : testsupport::WithoutControlSequences(row)) {
      if (c == '\x0e' || c == '\x0f') {
        lineDrawing = c == '\x0e';
      } else if (lineDrawing && kShown.contains(c)) {
        shown += kShown.at(c);
      } else {
        shown += c;
      }
    }
    rows.push_back(shown);
  }
  return rows;
}

// tmux as the emulator: frames and shades in the terminal's line-drawing set, shown as lines.
TEST_P(TelsetupFramesOnTmux, FramesAndShadesShowAsLineDrawing) {
  ASSERT_FALSE(testsupport::GeneratedLocales().empty());
  testsupport::TempDir dir;
  const std::string command = "env LANG=" + std::string(GetParam()) + " LOCPATH=" +
                              testsupport::ShellQuoted(testsupport::GeneratedLocales()) + " " +
                              testsupport::ShellQuoted(TELSETUP_BINARY);
  testsupport::TmuxTerminal term(dir.Path(), command, 80, 25, "xterm");
  ASSERT_TRUE(term.WaitForText(13, " TELSETUP 1.00 ")) << term.Row(13);
  std::string shade, line;
  for (int i = 0; i < 80; ++i) shade += "\u2592", line += "\u2500";
  std::vector<std::string> rows = ShownRows(term);
  ASSERT_GE(rows.size(), 25u);
  EXPECT_EQ(rows[4], shade) << "the shade as the checker board";
  EXPECT_TRUE(rows[2].ends_with(line.substr(0, 3 * 20))) << "the double line as a line: " << rows[2];
  term.Text("cc");
  ASSERT_TRUE(term.WaitForText(4, "[ System Information ]")) << term.Row(4);
  rows = ShownRows(term);
  EXPECT_TRUE(rows[3].starts_with("\u250C\u2500")) << rows[3];
  EXPECT_TRUE(rows[23].starts_with("\u2514\u2500")) << rows[23];
  EXPECT_TRUE(rows[4].starts_with("\u2502")) << rows[4];
  term.Keys("F10");
  ASSERT_TRUE(term.WaitForText(13, " TELSETUP 1.00 "));
  term.Text("ea");  // Exit, Abort Save
  ASSERT_TRUE(term.WaitFor([&] { return term.Ended(); }));
  EXPECT_EQ(term.ExitStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(Locales, TelsetupFramesOnTmux, ::testing::Values("C", kLatin1Locale),
                         [](const auto& info) { return std::string(info.param) == "C" ? "C" : "Latin1"; });

// The bytes are text of the set: no code of 80h..9Fh in Latin-1, well-formed UTF-8 in UTF-8.
bool ValidText(const std::string& bytes, const std::string& locale) {
  if (locale == kLatin1Locale) return !HasByteIn(bytes, 0x80, 0x9F);
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3 : 0;
    if (length == 0 || i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

class DoorOnDumbTerminal : public ::testing::TestWithParam<const char*> {};

// A whole call with the sysop's terminal of type dumb: the local screen as plain text.
TEST_P(DoorOnDumbTerminal, WritesPlainTextInTheLocalesEncoding) {
  ASSERT_FALSE(testsupport::GeneratedLocales().empty());
  testsupport::CallRig rig;
  testsupport::DoorStart start;
  start.consoleOnPty = true;
  rig.StartDoorWith(start);
  rig.AddDoorEnvironment("ZQ_CONSOLE_TERM=dumb");
  for (const std::string& entry : LocaleEnvironment(GetParam())) rig.AddDoorEnvironment(entry);
  const auto call = rig.Run(testsupport::FirstCallSteps() + testsupport::AnswerCallBackSteps() +
                            "expect password :\ntype demo\\r\nexpect Returning you to\n");
  EXPECT_EQ(call.doorExit, 0) << call.localScreen;
  EXPECT_THAT(call.localScreen, ::testing::HasSubstr("Compiled Using ZQDoor"));
  EXPECT_EQ(call.localScreen.find('\x1b'), std::string::npos) << "no escape sequence";
  EXPECT_TRUE(ValidText(call.localScreen, GetParam())) << call.localScreen;
}

INSTANTIATE_TEST_SUITE_P(Locales, DoorOnDumbTerminal, ::testing::Values("C.UTF-8", kLatin1Locale),
                         [](const auto& info) { return std::string(info.param) == kLatin1Locale ? "Latin1" : "Utf8"; });

}  // namespace
