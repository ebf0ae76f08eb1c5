/*
 * Checks how CP437 bytes become something a terminal of a given character set can show.
 * ConsoleCharset is built from a codeset name and asked in two ways: Native gives the exact
 * character or nothing, Plain falls back to an ASCII look-alike. The line-drawing lookups need no
 * charset. The last test puts a Latin-1 charset under PlainTextConsole and compares its screen
 * model with the bytes that reach a file.
 */
#include "platform/console_charset.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/plain_text_console.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

TEST(ConsoleCharsetTest, Cp437IsWrittenAsTheSameCharacterOrAnAsciiStandIn) {
  struct Case {
    const char* codeset;
    std::uint8_t ch;
    std::string native;  // empty: the set lacks it
    std::string plain;
  };
  // Where native is not empty, plain equals it. Byte 0x82 shows the steps: two bytes in UTF-8, E9
  // in Latin-1, a bare e in ASCII.
  const Case cases[] = {
      {"UTF-8", 0x82, "\xC3\xA9", "\xC3\xA9"},            // é
      {"UTF-8", 0xC9, "\xE2\x95\x94", "\xE2\x95\x94"},    // ╔
      {"ISO-8859-1", 0x82, "\xE9", "\xE9"},
      {"ISO-8859-1", 0xFF, "\xA0", "\xA0"},               // the no-break space
      {"ISO-8859-1", 0xF8, "\xB0", "\xB0"},               // °
      {"ISO-8859-1", 0xC9, "", "+"},                      // ╔
      {"ISO-8859-1", 0xCD, "", "="},                      // ═
      {"ISO-8859-1", 0xB1, "", "#"},                      // ▒
      {"ISO-8859-1", 0x7F, "", "^"},                      // ⌂
      {"ANSI_X3.4-1968", 0x82, "", "e"},
      {"ANSI_X3.4-1968", 0x80, "", "C"},                  // Ç
      {"ANSI_X3.4-1968", 0xC4, "", "-"},                  // ─
      {"ANSI_X3.4-1968", 0xB3, "", "|"},                  // │
      {"ANSI_X3.4-1968", 0x00, " ", " "},
      {"ANSI_X3.4-1968", 'A', "A", "A"},
      {"no-such-set", 0x82, "", "e"},                     // taken as ASCII
  };
  for (const Case& c : cases) {
    const ConsoleCharset charset(c.codeset);
    EXPECT_EQ(charset.Native(c.ch), c.native) << c.codeset << " " << int(c.ch);
    EXPECT_EQ(charset.Plain(c.ch), c.plain) << c.codeset << " " << int(c.ch);
  }
}

TEST(ConsoleCharsetTest, NoCp437ByteBecomesAControlCodeOfTheSet) {
  const ConsoleCharset ascii("ANSI_X3.4-1968");
  const ConsoleCharset latin1("ISO-8859-1");
  for (int ch = 0; ch < 256; ++ch) {
    for (unsigned char b : ascii.Plain(static_cast<std::uint8_t>(ch))) EXPECT_TRUE(b >= 0x20 && b < 0x7F) << ch;
    for (unsigned char b : latin1.Plain(static_cast<std::uint8_t>(ch)))
      EXPECT_TRUE((b >= 0x20 && b < 0x7F) || b >= 0xA0) << ch;
    // One byte out for each byte in keeps the columns of a drawn screen aligned.
    EXPECT_EQ(latin1.Plain(static_cast<std::uint8_t>(ch)).size(), 1u) << ch;
  }
}

// Single and double frames share letters, as 0xDA and 0xC9 both give l; 0 means there is no
// letter.
TEST(ConsoleCharsetTest, FramesAndShadesHaveTheirLineDrawingLetters) {
  const std::pair<std::uint8_t, char> cases[] = {
      {0xDA, 'l'}, {0xBF, 'k'}, {0xC0, 'm'}, {0xD9, 'j'}, {0xC4, 'q'}, {0xB3, 'x'}, {0xC5, 'n'},
      {0xC9, 'l'}, {0xBB, 'k'}, {0xC8, 'm'}, {0xBC, 'j'}, {0xCD, 'q'}, {0xBA, 'x'}, {0xCE, 'n'},
      {0xD5, 'l'}, {0xB5, 'u'}, {0xC7, 't'}, {0xCA, 'v'}, {0xD1, 'w'}, {0xB0, 'a'}, {0xB1, 'a'},
      {0xB2, 'a'}, {0xF8, 'f'}, {0xDB, 0},   {'A', 0},
  };
  for (const auto& [ch, letter] : cases) EXPECT_EQ(Cp437LineDrawing(ch), letter) << int(ch);
  // The full block has no letter, so it needs a test of its own; the shade 0xB2 has one and is not
  // a block.
  EXPECT_TRUE(IsCp437Block(0xDB));
  EXPECT_FALSE(IsCp437Block(0xB2));
}

TEST(PlainTextConsoleTest, WritesTextWithoutSequencesInTheTerminalsCharacterSet) {
  testsupport::TempDir dir;
  const std::string file = dir.File("screen");
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  const ConsoleCharset latin1("ISO-8859-1");
  PlainTextConsole console(latin1, fd);
  console.Write("\x1b[1;33mCaf\x82 \xC9\xCD\xBB\x1b[");  // a sequence cut between two writes
  EXPECT_EQ(console.Screen().RowText(1).substr(0, 8), "Caf\x82 \xC9\xCD\xBB") << "the model keeps CP437";
  // The 0m ends the sequence begun above and must not be printed. The title and the codes 1 and 2
  // vanish, the erase and form feed together leave one line end, and tab, backspace and bell pass
  // through.
  console.Write("0m\r\n\x1b]0;title\a\x1b[2J\f\x01\x02x\tb\by\a");
  ::close(fd);
  EXPECT_EQ(dir.Read("screen"), "Caf\xE9 +=+\r\n\r\nx\tb\by\a");
}

}  // namespace
}  // namespace platform
