#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/keyboard.h"

namespace platform {
namespace {

std::vector<int> Keys(KeyDecoder& decoder) {
  std::vector<int> keys;
  while (decoder.KeyReady()) keys.push_back(decoder.TakeKey());
  return keys;
}

TEST(KeyDecoderTest, TerminalSequencesBecomePcKeyCodes) {
  struct Case {
    const char* bytes;
    std::vector<int> keys;
  };
  const Case cases[] = {
      {"a", {'a'}},
      {"\r", {ascii::kEnter}},
      {"\x7f", {ascii::kBackspace}},  // the terminal's Backspace
      {"\x1bOP", {0, scan::kF1}},
      {"\x1b[11~", {0, scan::kF1}},
      {"\x1b[[E", {0, scan::kF5}},  // Linux console F5
      {"\x1b[21~", {0, scan::kF10}},
      {"\x1b[A", {0, scan::kUp}},
      {"\x1bOB", {0, scan::kDown}},
      {"\x1b[3~", {0, scan::kDel}},
      {"\x1b[5~", {0, scan::kPgUp}},
      {"\x1b[H", {0, scan::kHome}},
      {"\x1b" "h", {0, scan::kAltH}},
      {"\x1b" "D", {0, scan::kAltD}},
      {"\x1b" "j", {0, scan::kAltJ}},
      {"x\x1b[By", {'x', 0, scan::kDown, 'y'}},
      {"\x1b[1;5A" "z", {'z'}},  // a key the table does not know is dropped whole
      {"\x1b\x1b[A", {ascii::kEsc, 0, scan::kUp}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    decoder.Feed(c.bytes, 0);
    EXPECT_EQ(Keys(decoder), c.keys) << c.bytes + 1;
  }
}

// The keys of xterm, VT220, rxvt and the Linux console beyond the function and cursor keys: each
// is decoded or dropped whole, whole or cut into reads at any point, and nothing of it is typed.
struct KeyForm {
  const char* bytes;
  std::vector<int> keys;
};

const KeyForm kKeyForms[] = {
    // Home, End, Insert, Delete, PgUp, PgDn: xterm (CSI and SS3), VT220 and the Linux console
    // (Find and Select), rxvt.
    {"\x1b[H", {0, scan::kHome}}, {"\x1bOH", {0, scan::kHome}}, {"\x1b[1~", {0, scan::kHome}},
    {"\x1b[7~", {0, scan::kHome}}, {"\x1b[F", {0, scan::kEnd}}, {"\x1bOF", {0, scan::kEnd}},
    {"\x1b[4~", {0, scan::kEnd}}, {"\x1b[8~", {0, scan::kEnd}}, {"\x1b[2~", {0, scan::kIns}},
    {"\x1b[3~", {0, scan::kDel}}, {"\x1b[5~", {0, scan::kPgUp}}, {"\x1b[6~", {0, scan::kPgDn}},
    // Shift-Tab reaches the form as its PC scan code.
    {"\x1b[Z", {0, scan::kShiftTab}},
    // The keypad in application mode (SS3): Enter and the characters on its keys.
    {"\x1bOM", {'\r'}}, {"\x1bOk", {'+'}}, {"\x1bOm", {'-'}}, {"\x1bOj", {'*'}}, {"\x1bOo", {'/'}},
    {"\x1bOn", {'.'}}, {"\x1bOp", {'0'}}, {"\x1bOy", {'9'}}, {"\x1bOX", {'='}},
    // Modified keys the programs have no use for are dropped whole: Shift-F1 in the old and the
    // new xterm form, Ctrl-F5, Ctrl-Delete, Ctrl-Home, Alt-PgUp, F11, F12, the keypad's centre key.
    {"\x1bO2P", {}}, {"\x1b[1;2P", {}}, {"\x1b[15;5~", {}}, {"\x1b[3;5~", {}}, {"\x1b[1;5H", {}},
    {"\x1b[5;3~", {}}, {"\x1b[23~", {}}, {"\x1b[24~", {}}, {"\x1b[E", {}}, {"\x1bOE", {}}, {"\x1b[G", {}},
    // A terminal's answer to a mode query is no key.
    {"\x1b[?1036;1$y", {}}, {"\x1b[?1036;0$y", {}},
};

TEST(KeyDecoderTest, EditingKeysKeypadAndModifiedKeysAreDecodedOrDroppedWhole) {
  for (const KeyForm& form : kKeyForms) {
    KeyDecoder decoder;
    decoder.Feed(std::string(form.bytes) + "z", 0);
    std::vector<int> expected = form.keys;
    expected.push_back('z');  // the key after it is untouched
    EXPECT_EQ(Keys(decoder), expected) << form.bytes + 1;
  }
}

TEST(KeyDecoderTest, EveryFormCutIntoReadsAtAnyPointIsTheSameKey) {
  for (const KeyForm& form : kKeyForms) {
    const std::string bytes = form.bytes;
    for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
      KeyDecoder decoder;
      decoder.Feed(bytes.substr(0, cut), 0);
      decoder.Expire(KeyDecoder::kEscapeDelayMs - 1);
      decoder.Feed(bytes.substr(cut), KeyDecoder::kEscapeDelayMs - 1);
      decoder.Expire(10 * KeyDecoder::kEscapeDelayMs);
      EXPECT_EQ(Keys(decoder), form.keys) << bytes.substr(1) << " cut after " << cut;
    }
  }
}

TEST(KeyDecoderTest, EighthBitFormIsAltOnlyWhereItIsTakenAsAlt) {
  struct Case {
    const char* bytes;  // what xterm sends for the key with eightBitInput
    int altScanCode;
    int typed;          // the CP437 byte of the letter otherwise
  };
  const Case cases[] = {
      {"\xC3\xA8", scan::kAltH, 0x8A},  // Alt-H as UTF-8 "è"
      {"\xC3\xB2", scan::kAltR, 0x95},  // Alt-R as "ò"
      {"\xC3\xA3", scan::kAltC, -1},    // Alt-C as "ã", which CP437 lacks
      {"\xC3\xAA", scan::kAltJ, 0x88},  // Alt-J as "ê"
      {"\xC3\xA4", scan::kAltD, 0x84},  // Alt-D as "ä"
      {"\xC3\x88", scan::kAltH, -1},    // Alt-Shift-H as "È"
      {"\xE8", scan::kAltH, -1},         // Alt-H from a terminal that is not UTF-8: no UTF-8 character
  };
  for (const Case& c : cases) {
    for (const bool alt : {true, false}) {
      KeyDecoder decoder;
      decoder.SetEighthBitAlt(alt);
      const std::string bytes = c.bytes;
      decoder.Feed(bytes.substr(0, 1), 0);  // split after the first byte
      decoder.Feed(bytes.substr(1), 1);
      decoder.Expire(1 + KeyDecoder::kEscapeDelayMs);
      std::vector<int> expected;
      if (alt) expected = {0, c.altScanCode};
      else if (c.typed >= 0) expected = {c.typed};
      else expected = {0, scan::kNotInCp437};
      EXPECT_EQ(Keys(decoder), expected) << bytes.substr(1) << (alt ? " as Alt" : " typed");
    }
  }
  KeyDecoder decoder;
  decoder.SetEighthBitAlt(true);
  decoder.Feed("\xC3\xA9\xE2\x95\x94", 0);  // "é" is Alt-I; other characters stay characters
  EXPECT_EQ(Keys(decoder), (std::vector<int>{0, scan::kAltI, 0xC9}));
}

TEST(KeyDecoderTest, WhereTextIsExpectedTheEighthBitFormIsALetterAndEscAndALetterStillAlt) {
  KeyDecoder decoder;
  decoder.SetEighthBitAlt(true);  // a terminal that said the mode is off and did not take the set
  decoder.ExpectText(true);
  decoder.Feed("Caf\xC3\xA9 \xC3\xA4\x1b" "d", 0);  // "Café ä", then Alt-D as Esc and the letter
  EXPECT_EQ(Keys(decoder), (std::vector<int>{'C', 'a', 'f', 0x82, ' ', 0x84, 0, scan::kAltD}));
  decoder.ExpectText(false);
  decoder.Feed("\xC3\xA9", 1);
  EXPECT_EQ(Keys(decoder), (std::vector<int>{0, scan::kAltI})) << "outside text, Alt again";
}

TEST(KeyDecoderTest, ModeReportsAreHandedOutAndNotTyped) {
  KeyDecoder decoder;
  std::vector<std::pair<int, int>> reports;
  decoder.OnModeReport([&](int mode, int state) { reports.emplace_back(mode, state); });
  decoder.Feed("a\x1b[?10", 0);
  decoder.Feed("36;2$", 1);
  decoder.Feed("yb\x1b[?1036;1$yc\x1b[?25$y", 2);  // the last one lacks its state: no report
  EXPECT_EQ(Keys(decoder), (std::vector<int>{'a', 'b', 'c'}));
  EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{1036, 2}, {1036, 1}}));
}

TEST(KeyDecoderTest, RedrawKeysAskForARedrawInsteadOfComingAsKeys) {
  for (const char* bytes : {"\x0c", "\x1bl", "\x1bL"}) {
    KeyDecoder decoder;
    decoder.Feed(std::string("a") + bytes + "b", 0);
    EXPECT_EQ(Keys(decoder), (std::vector<int>{'a', 'b'})) << bytes + 1;
    EXPECT_TRUE(decoder.TakeRedrawRequest()) << bytes + 1;
    EXPECT_FALSE(decoder.TakeRedrawRequest()) << "handed out once";
  }
  KeyDecoder decoder;
  decoder.SetEighthBitAlt(true);
  decoder.Feed("\xC3\xAC", 0);  // Alt-L as "ì"
  EXPECT_TRUE(decoder.TakeRedrawRequest());
  EXPECT_FALSE(decoder.KeyReady());
}

TEST(KeyDecoderTest, LoneEscIsReleasedAfterTheDelay) {
  KeyDecoder decoder;
  decoder.Feed("\x1b", 1000);
  EXPECT_FALSE(decoder.KeyReady());
  EXPECT_EQ(decoder.DelayMs(1000), KeyDecoder::kEscapeDelayMs);
  decoder.Expire(1000 + KeyDecoder::kEscapeDelayMs - 1);
  EXPECT_FALSE(decoder.KeyReady());
  decoder.Expire(1000 + KeyDecoder::kEscapeDelayMs);
  EXPECT_EQ(Keys(decoder), std::vector<int>{ascii::kEsc});
  EXPECT_EQ(decoder.DelayMs(2000), -1);
}

TEST(KeyDecoderTest, SequenceSplitAcrossReadsWithinTheDelayIsOneKey) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[", 0);
  decoder.Expire(10);
  decoder.Feed("1", 20);
  decoder.Feed("5~", 40);
  EXPECT_EQ(Keys(decoder), (std::vector<int>{0, scan::kF5}));
}

TEST(KeyDecoderTest, IncompleteSequenceTimesOutAsTypedKeys) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[", 0);
  decoder.Expire(KeyDecoder::kEscapeDelayMs);
  EXPECT_EQ(Keys(decoder), (std::vector<int>{ascii::kEsc, '['}));
  decoder.Feed("\x1bO", 0);  // also Alt-O when nothing follows
  decoder.Expire(KeyDecoder::kEscapeDelayMs);
  EXPECT_EQ(Keys(decoder), (std::vector<int>{0, scan::kAltO}));
}

TEST(KeyDecoderTest, TerminfoSequencesAreAdded) {
  KeyDecoder decoder;
  decoder.AddSequences({{"\x1b[225z", scan::kF10}});
  decoder.Feed("\x1b[225z", 0);
  EXPECT_EQ(Keys(decoder), (std::vector<int>{0, scan::kF10}));
}

TEST(KeyDecoderTest, TypedCharactersBecomeTheirCp437BytesInTheTerminalsCharacterSet) {
  constexpr int kRefused = -1;
  struct Case {
    const char* codeset;
    std::string bytes;
    std::vector<int> keys;  // kRefused: the refusal key
  };
  const Case cases[] = {
      {"UTF-8", "Caf\xC3\xA9", {'C', 'a', 'f', 0x82}},
      {"UTF-8", "\xC3\xBC\xE2\x95\x94", {0x81, 0xC9}},  // "ü", "╔"
      {"UTF-8", "\xE2\x82\xAC!", {kRefused, '!'}},      // "€", which CP437 lacks
      {"UTF-8", "\xE9!", {kRefused, '!'}},                // a Latin-1 byte is no UTF-8 character
      {"ISO-8859-1", "Caf\xE9", {'C', 'a', 'f', 0x82}},
      {"ISO-8859-1", "Z\xFCrich \xC7\xF1\xDF\xB0", {'Z', 0x81, 'r', 'i', 'c', 'h', ' ', 0x80, 0xA4, 0xE1, 0xF8}},
      {"ISO-8859-1", "\xA4\xC3", {kRefused, kRefused}},  // "¤" and "Ã", which CP437 lacks
      {"ISO-8859-1", "\x85", {kRefused}},                 // a C1 control is no character
      {"ISO-8859-15", "\xA4", {kRefused}},                // "€" in Latin-9
      {"ISO-8859-15", "\xE9", {0x82}},
      {"ANSI_X3.4-1968", "\xE9\xC3", {0x82, kRefused}},  // the C locale: keys are read as Latin-1
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    decoder.SetCharset(ConsoleCharset(c.codeset));
    for (std::size_t i = 0; i < c.bytes.size(); ++i) decoder.Feed(c.bytes.substr(i, 1), static_cast<int>(i));
    decoder.Expire(100);
    std::vector<int> expected;
    for (int key : c.keys) {
      if (key == kRefused) expected.insert(expected.end(), {0, scan::kNotInCp437});
      else expected.push_back(key);
    }
    EXPECT_EQ(Keys(decoder), expected) << c.codeset << " " << c.bytes;
  }
}

TEST(KeyDecoderTest, NulIsNeverPassedOnAsTheStartOfAnExtendedKey) {
  KeyDecoder decoder;
  decoder.Feed(std::string("a\0b", 3), 0);
  EXPECT_EQ(Keys(decoder), (std::vector<int>{'a', 'b'}));
}

}  // namespace
}  // namespace platform
