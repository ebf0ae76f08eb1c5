/*
 * Drives the setup editor with scripted keys, then compares the screen and the bytes of the config
 * file with what is expected. A test usually writes a record into a temporary folder, queues keys
 * and Then callbacks, and calls Run, which plays the script; a callback looks at the screen at its
 * place in the key order. In these scripts "cc" opens the form, F10 leaves it, "eq" quits with
 * saving and "ea" quits without. Tests that loop over cases build a new keyboard and console for
 * each one, on the shared screen and clock.
 */
#include "setup/editor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>

#include "config/callback_config.h"
#include "platform/pc_color.h"
#include "platform/run_error.h"
#include "support/temp_dir.h"
#include "tui/console_fixture.h"

namespace setup {
namespace {

using config::CallbackConfig;
using platform::Attribute;
using platform::Bg;
using platform::Fg;
using platform::ascii::kEnter;
using platform::ascii::kEsc;
using platform::scan::kDown;
using platform::scan::kF10;
using platform::scan::kIns;

class EditorTest : public testsupport::ConsoleFixture {
 protected:
  // Puts the encoded record on disk before the editor starts; a tail makes the file longer than
  // one record.
  void WriteConfig(const CallbackConfig& c, std::string_view tail = "") {
    const config::ConfigBytes bytes = config::EncodeCallbackConfig(c);
    dir_.Write("TELVER.CFG", std::string(bytes.begin(), bytes.end()) + std::string(tail));
  }
  std::string FileBytes() const { return dir_.Read("TELVER.CFG"); }
  // Decodes the file as the editor left it. A wrong size fails the test, but the copy stops at the
  // shorter of the two lengths, so a short file leaves zeros in the rest of the record and nothing
  // is read past its end.
  CallbackConfig Saved() const {
    const std::string bytes = FileBytes();
    EXPECT_EQ(bytes.size(), config::kCallbackConfigSize);
    config::ConfigBytes record{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), record.size()), record.begin());
    return config::DecodeCallbackConfig(record);
  }

  // Opens the form from the menu (the Configure pick, its Configure ZUZ entry) and moves the
  // cursor from field 1 to field n.
  testsupport::ScriptedKeyboard& OpenFormAt(int field) { return keys_.Type("cc").Extended(kDown, field - 1); }

  // Plays the whole script and hands back the exit code. Leftover keys mean that the editor ended
  // earlier than the script expected, so they fail the test even when the file looks right.
  int Run() {
    Editor editor(console_, path_);
    const int code = editor.Run();
    EXPECT_TRUE(keys_.Done()) << "keys left over";
    return code;
  }

  testsupport::TempDir dir_;
  // Has to stay below dir_: members are initialised in the order of their declaration, and this
  // one asks dir_ for its path.
  std::string path_ = dir_.File("TELVER.CFG");
};

const std::string kZeros(500, '\0');

TEST_F(EditorTest, MissingFileIsCreatedAsZerosEvenWhenTheEditIsAborted) {
  std::optional<std::string> notice;
  // The notice is gone by the time the first key is read, so the row is caught at the first
  // present and later presents leave it alone.
  console_.SetPresent([&] {
    if (!notice) notice = screen_.RowText(25);
  });
  // This callback comes before any key, so it sees the file and the screen as they are when the
  // menu first waits.
  keys_.Then([&] {
         EXPECT_EQ(FileBytes(), kZeros) << "created before the menu runs";
         EXPECT_EQ(screen_.RowText(25).find("Not Found"), std::string::npos) << "the notice is cleared";
       })
      .Type("cc")
      .Type("c:\\bbs")
      .Extended(kF10)
      .Type("ea");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(FileBytes(), kZeros);
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->substr(16, 46), " Error : TELVER.CFG  Not Found - Creating it. ");
}

TEST_F(EditorTest, LeavingTheFormUntouchedStillChangesAFreshFileSoEscAsks) {
  bool abortingShown = false;
  // The message is on screen only for a while, so the result is gathered with |= over all
  // presents; a plain assignment would lose it at the next one.
  console_.SetPresent([&] { abortingShown |= Text(36, 17, 8) == "Aborting"; });
  keys_.Type("cc")
      .Extended(kF10)
      .Press(kEsc)
      .Then([&] {
        EXPECT_EQ(Text(29, 16, 22), "Changes Have Been Made");
        EXPECT_EQ(Text(32, 17, 17), "Save Them? (Y,n) ");
        EXPECT_EQ(AttrAt(32, 17), Attribute(Bg::kBlack, Fg::kWhite));
        EXPECT_EQ(screen_.At(14, 15).ch, 0xC9);
      })
      .Type("n");
  Run();
  EXPECT_TRUE(abortingShown);
  // The wait is counted on the test clock, which adds up the requested sleeps.
  EXPECT_GE(clock_.TotalSleptMs(), 500);
  EXPECT_EQ(FileBytes(), kZeros);
}

TEST_F(EditorTest, OnlyEnterYOrNAnswerTheQuestion) {
  // Each answer needs its own record, keyboard and console, because a script is used up by one run
  // and the save before it has changed the file.
  for (const char* answer : {"\r", "y", "Y"}) {
    WriteConfig({});
    testsupport::ScriptedKeyboard keys;
    tui::Console console(screen_, keys, clock_);
    // The first Esc brings up the question. The second Esc, "x", "q" and F1 must all leave it
    // standing, which the callback confirms before the real answer is typed.
    keys.Type("cc").Extended(kF10).Press(kEsc).Press(kEsc).Type("xq").Extended(platform::scan::kF1);
    keys.Then([&] { EXPECT_EQ(Text(32, 17, 17), "Save Them? (Y,n) ") << "still asking"; }).Type(answer);
    Editor(console, path_).Run();
    EXPECT_TRUE(keys.Done());
    // The record began with default flags, so 32 question marks in the file prove that the form's
    // changes were saved.
    EXPECT_EQ(Saved().NewFlags, std::string(32, '?')) << "answer " << answer;
  }
}

TEST_F(EditorTest, EscWithoutChangesLeavesWithoutAsking) {
  CallbackConfig c;
  // All 32 flag characters are given (8 + 24). With fewer, the form would fill the rest with '?',
  // and that alone would count as a change and bring up the question.
  c.NewFlags = "XXXXXXXX" + std::string(24, '?');
  c.UsersBbsPath = "C:\\RA\\";
  c.HangupAfterLd = true;
  c.MessageBoard = 3;
  WriteConfig(c);
  keys_.Type("cc").Extended(kF10).Press(kEsc);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Saved(), c);
}

TEST_F(EditorTest, AbortSaveNeverAsksEvenAfterChanges) {
  CallbackConfig c;
  c.AreaCode = "217";
  WriteConfig(c);
  // Field 15 is the area code, so "217" is changed in the form before the abort; the file must
  // still hold the old record.
  OpenFormAt(15).Type("555").Extended(kF10).Type("ea");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Saved(), c);
}

TEST_F(EditorTest, YesNoEntriesStoreTrueOnlyForYesOrY) {
  CallbackConfig c;
  // These three start as true, so the entries typed over them have to turn them off; with false at
  // the start the test would pass even if typing did nothing.
  c.MakeLongDistance = c.HangupAfterLd = c.HangupAfterLocal = true;
  WriteConfig(c);
  // The cursor goes 3, 8, 16, 17, 18, each count of Down keys starting from the field before. "YE"
  // and "Y " with its trailing blank must both store false, while "y" and "yes" store true in
  // either case of letter.
  OpenFormAt(3).Type("y");                  // UseRaExtendedLog
  keys_.Extended(kDown, 5).Type("YE");      // 8 MakeLongDistance
  keys_.Extended(kDown, 8).Type("Y ");      // 16 HangupAfterLd
  keys_.Extended(kDown).Type("NO ");        // 17 HangupAfterLocal
  keys_.Extended(kDown).Type("yes");        // 18 AutoValidateEmsi
  keys_.Extended(kF10).Type("eq");
  Run();
  const CallbackConfig saved = Saved();
  EXPECT_TRUE(saved.UseRaExtendedLog);
  EXPECT_FALSE(saved.MakeLongDistance);
  EXPECT_FALSE(saved.HangupAfterLd);
  EXPECT_FALSE(saved.HangupAfterLocal);
  EXPECT_TRUE(saved.AutoValidateEmsi);
  // Saved() decodes with the same config code that wrote the record, so an offset wrong in both
  // directions would go unseen there; the raw bytes are looked at as well.
  const std::string bytes = FileBytes();
  EXPECT_EQ(bytes[6], 1);
  EXPECT_EQ(bytes[1], 0);
}

// Field 5 shows two stored flags as one number: 0 is no check, 1 sets only the first flag and 2
// sets both. Typing "2" over two false flags therefore stores 1 and 1, and "1" stores 1 and 0.
TEST_F(EditorTest, DuplicateCheckModeStoresBothBytes) {
  struct Case {
    bool check, usersBbs;
    const char* typed;
    char checkByte, usersBbsByte;
  };
  for (const Case& t : {Case{false, false, "2", 1, 1}, Case{true, true, "0", 0, 0}, Case{false, true, "1", 1, 0},
                        Case{false, true, "", 0, 0}}) {
    CallbackConfig c;
    c.CheckDuplicates = t.check;
    c.DupCheckUsersBbs = t.usersBbs;
    WriteConfig(c);
    testsupport::ScriptedKeyboard keys;
    tui::Console console(screen_, keys, clock_);
    keys.Type("cc").Extended(kDown, 4).Type(t.typed).Extended(kF10).Type("eq");
    Editor(console, path_).Run();
    const std::string bytes = FileBytes();
    EXPECT_EQ(bytes[221], t.checkByte) << "typed '" << t.typed << "'";
    EXPECT_EQ(bytes[224], t.usersBbsByte) << "typed '" << t.typed << "'";
  }
}

TEST_F(EditorTest, EveryNumberFieldEnforcesItsRange) {
  struct Case {
    int field;
    const char* typed;
    int lowest, highest;
  };
  // Each entry lies above its field's highest value, several of them by just one: field 6 takes 0
  // to 200 and is given "201".
  const Case cases[] = {{4, "2", 0, 1},        {5, "3", 0, 2},          {6, "201", 0, 200},
                        {9, "501", 0, 500},    {23, "64000", 0, 63999}, {29, "64000", 0, 63999},
                        {30, "99999", 0, 63999}, {31, "1001", 0, 1000}, {32, "1001", 0, 1000},
                        {33, "5000", 0, 1000}};
  for (const Case& t : cases) {
    WriteConfig({});
    testsupport::ScriptedKeyboard keys;
    tui::Console console(screen_, keys, clock_);
    std::string message;
    // The last Down tries to leave the field, and that is what sets off the range check.
    keys.Type("cc").Extended(kDown, t.field - 1).Type(t.typed).Extended(kDown);
    // The message waits for a key, so the callback reads row 24 while it is still shown; the blank
    // then dismisses it.
    keys.Then([&] { message = screen_.RowText(24); }).Type(" ");
    // The rejected number must go before F10 can leave the form. Home and five Del clear even the
    // longest entry, "99999", and "0" is within every range listed here.
    keys.Extended(platform::scan::kHome).Extended(platform::scan::kDel, 5).Type("0").Extended(kF10).Type("ea");
    Editor(console, path_).Run();
    EXPECT_TRUE(keys.Done());
    const std::string expected = "Error value must be in the range " + std::to_string(t.lowest) + " to " +
                                 std::to_string(t.highest) + " - press any key & correct";
    EXPECT_NE(message.find(expected), std::string::npos) << "field " << t.field << ": " << message;
  }
}

TEST_F(EditorTest, FlagFieldsTakeOnlyFlagCharacters) {
  WriteConfig({});
  // Of "xA-?*b" the field takes x as "X", then "-", "?" and "*"; "A" and "b" are refused with a
  // beep each, which makes the two beeps expected below. The four places left in that group stay
  // '?', and Down leads to the next group of eight.
  OpenFormAt(24).Type("xA-?*b").Extended(kDown).Type("--------").Extended(kF10).Type("eq");
  Run();
  EXPECT_EQ(Saved().NewFlags, "X-?*" + std::string(4, '?') + "--------" + std::string(16, '?'));
  EXPECT_EQ(beeps_, 2);
}

// In insert mode "217" fills the three places of the area code in field 15, so the cursor goes on
// to field 16 by itself and the "Y" lands there. In overwrite mode the cursor stays in a full
// field, which is why the other tests press Down.
TEST_F(EditorTest, InsertModeMovesOnWhenAFieldIsFull) {
  WriteConfig({});
  OpenFormAt(15)
      .Then([&] { EXPECT_EQ(Text(71, 24, 7), "[ OVR ]"); })
      .Extended(kIns)
      .Then([&] {
        EXPECT_EQ(Text(71, 24, 7), "[ INS ]");
        EXPECT_EQ(AttrAt(71, 24), Attribute(Bg::kBlack, Fg::kWhite));
      })
      .Type("217Y")
      .Extended(kF10)
      .Type("eq");
  Run();
  EXPECT_EQ(Saved().AreaCode, "217");
  EXPECT_TRUE(Saved().HangupAfterLd) << "Y went into the field after the area code";
}

TEST_F(EditorTest, TextsAreStoredAsTheRecordHoldsThem) {
  WriteConfig({});
  // The 39 letters are four more than the 35 that are kept. The surplus must not move the cursor,
  // or the five Down keys that follow would not lead from field 2 to field 7.
  keys_.Type("cc").Type("c:\\ra\\bbs").Extended(kDown).Type(std::string(39, 'L'));
  keys_.Extended(kDown, 5).Type("  atz|at&c1  ");  // 7 ModemInit
  keys_.Extended(kDown, 6).Type("atdt9,,,,,,,,,,,,,,");  // 13 DialPrefix, 19 characters
  keys_.Extended(kF10).Type("eq");
  Run();
  const CallbackConfig saved = Saved();
  // The path comes back in capitals and with a closing backslash that was not typed.
  EXPECT_EQ(saved.UsersBbsPath, "C:\\RA\\BBS\\");
  EXPECT_EQ(saved.BbsLocation, std::string(35, 'L'));
  // Blanks at both ends are dropped and the letters become capitals, while the "|" inside stays.
  EXPECT_EQ(saved.ModemInit, "ATZ|AT&C1");
  EXPECT_EQ(saved.DialPrefix, "ATDT9,,,,,,,,,,,,,");
}

TEST_F(EditorTest, QuitAndSaveWritesOneRecordKeepingReservedBytes) {
  CallbackConfig c;
  // The reserved bytes are numbered from 1, so a lost, zeroed or shifted byte changes the
  // comparison.
  for (std::size_t i = 0; i < c.Reserved.size(); ++i) c.Reserved[i] = static_cast<std::uint8_t>(i + 1);
  c.ModemInit = "ATZ|";
  WriteConfig(c, "tail bytes of a longer file");
  // The old file is still there while the new one is written, so the two cannot share an inode
  // number; the same number afterwards would mean that the file was overwritten in place.
  struct stat before{};
  ASSERT_EQ(::stat(path_.c_str(), &before), 0);
  // The form is not opened, so its filling of the flags does not take place and the record must
  // come back byte for byte, without the tail.
  keys_.Type("eq");
  Run();
  const config::ConfigBytes expected = config::EncodeCallbackConfig(c);
  EXPECT_EQ(FileBytes(), std::string(expected.begin(), expected.end()));
  struct stat after{};
  ASSERT_EQ(::stat(path_.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "saved through a new file renamed over the old one";
}

TEST_F(EditorTest, FileNamedInLowerCaseIsEditedUnderItsOwnName) {
  dir_.Write("telver.cfg", kZeros);
  // path_ still names TELVER.CFG, so the editor has to find the lower-case file by itself and save
  // under that name, without leaving a second file beside it.
  OpenFormAt(6).Type("12").Extended(kF10).Type("eq");
  Run();
  EXPECT_FALSE(dir_.Exists("TELVER.CFG"));
  EXPECT_EQ(dir_.Read("telver.cfg")[225], 12);
}

TEST_F(EditorTest, SavingNoticeFollowsTheWriteAndDrawsItsBar) {
  WriteConfig({});
  std::optional<platform::TextScreen> barDone;
  bool fileWrittenFirst = false;
  int barPresents = 0;
  // Runs at each present and counts only those that show the saving notice. The first one reads
  // the file back at once, which proves that the record was on disk before the notice came up.
  console_.SetPresent([&] {
    if (Text(22, 20, 37) != "[ Saving TELVER.CFG Config File NOW ]") return;
    if (++barPresents == 1) fileWrittenFirst = Saved().NewFlags == std::string(32, '?');
    // The bar spans columns 16 to 64, so a block in column 64 means it is full. The screen is
    // copied then, because the closing screen replaces it before Run returns.
    if (!barDone && screen_.At(19, 64).ch == 219) barDone = screen_;
  });
  keys_.Type("cc").Extended(kF10).Type("eq");
  Run();
  EXPECT_TRUE(fileWrittenFirst);
  EXPECT_EQ(barPresents, 50) << "one per block and one for the last wait";
  // 49 blocks at 25 ms make 1225 ms, and the last wait brings it to 2425 ms. The sum is exact, so
  // another sleep anywhere in this run would fail the test.
  EXPECT_EQ(clock_.TotalSleptMs(), 49 * 25 + 1200);
  ASSERT_TRUE(barDone);
  EXPECT_EQ(barDone->RowText(18).substr(27, 25), "[ TELVER & TELSETUP1.00 ]");
  EXPECT_EQ(barDone->RowText(19).substr(15, 49), std::string(49, '\xDB'));
  EXPECT_EQ(barDone->At(19, 16).attr, Attribute(Bg::kLightGrey, Fg::kLightMagenta));
  EXPECT_EQ(barDone->At(18, 15), (platform::Cell{0xC9, Attribute(Bg::kLightGrey, Fg::kBlack)}));
}

TEST_F(EditorTest, MainScreenShowsDateClockAndTitle) {
  WriteConfig({});
  keys_.Then([&] {
         EXPECT_EQ(Text(1, 2, 23), " Tuesday March 9, 1993 ");
         EXPECT_EQ(Text(66, 2, 15), " 09:05:07 p.m. ");
         EXPECT_EQ(AttrAt(66, 2), Attribute(Bg::kBlack, Fg::kCyan));
         EXPECT_EQ(Text(33, 13, 15), " TELSETUP 1.00 ");
         EXPECT_EQ(AttrAt(33, 13), Attribute(Bg::kLightGrey, Fg::kBlack));
         EXPECT_EQ(screen_.At(4, 1), (platform::Cell{177, Attribute(Bg::kBlack, Fg::kLightGrey)}));
         EXPECT_EQ(screen_.At(23, 80), (platform::Cell{177, Attribute(Bg::kBlack, Fg::kLightGrey)}));
         EXPECT_EQ(screen_.At(3, 1), (platform::Cell{0xCD, Attribute(Bg::kBlack, Fg::kBlue)}));
         EXPECT_EQ(screen_.At(24, 80), (platform::Cell{0xC4, Attribute(Bg::kBlack, Fg::kBlue)}));
         EXPECT_EQ(Text(26, 2, 9), " General ") << "the menu bar";
       })
      .Pause()
      .Pause()
      .Then([&] { EXPECT_EQ(Text(66, 2, 15), " 09:05:08 p.m. ") << "the clock runs while a key is awaited"; })
      .Press(kEsc);
  Run();
}

TEST_F(EditorTest, FormShowsItsFrameHeadingsLabelsAndHelp) {
  CallbackConfig c;
  c.UsersBbsPath = "C:\\RA\\";
  c.UpdateSecurity = true;
  c.ValidatedSecurity = 20;
  c.NewFlags = "XXXXXXXX--------";
  WriteConfig(c);
  // The script looks at the form as it opens, then at the help line of field 7, six Down keys
  // further, and at last at the main screen after F10.
  keys_.Type("cc")
      .Then([&] {
        EXPECT_EQ(screen_.At(4, 1), (platform::Cell{0xC9, Attribute(Bg::kBlack, Fg::kLightCyan)}));
        EXPECT_EQ(screen_.At(24, 80), (platform::Cell{0xBC, Attribute(Bg::kBlack, Fg::kLightCyan)}));
        EXPECT_EQ(screen_.At(9, 2).ch, 0xCD);
        EXPECT_EQ(screen_.At(16, 79).ch, 0xCD);
        EXPECT_EQ(Text(29, 4, 22), "[ System Information ]");
        EXPECT_EQ(Text(30, 9, 21), "[ Modem Information ]");
        EXPECT_EQ(Text(30, 16, 20), "[ User Information ]");
        EXPECT_EQ(Text(25, 24, 31), "[ Press < F10 > when Finished ]");
        EXPECT_EQ(Text(3, 5, 24), "Full Path to Users.BBS :");
        EXPECT_EQ(AttrAt(3, 5), Attribute(Bg::kBlack, Fg::kLightMagenta));
        EXPECT_EQ(Text(40, 22, 28), "Long Distance User SubDays :");
        EXPECT_EQ(Text(3, 23, 28), "Validated New ZUZ Flags    :");
        EXPECT_EQ(Text(28, 5, 7), "C:\\RA\\ ");
        EXPECT_EQ(AttrAt(28, 5), Attribute(Bg::kBlack, Fg::kWhite)) << "field 1 is being edited";
        EXPECT_EQ(Text(69, 17, 3), "YES");
        EXPECT_EQ(Text(65, 14, 3), "NO ");
        EXPECT_EQ(Text(69, 18, 5), "20   ");
        EXPECT_EQ(AttrAt(69, 18), Attribute(Bg::kBlack, Fg::kLightGrey));
        EXPECT_EQ(Text(32, 23, 8), "XXXXXXXX");
        EXPECT_EQ(Text(42, 23, 8), "--------");
        // Only 16 flags are stored, which fill two groups of eight; the third shows the '?'
        // filling. This filling changes the record, so the Esc at the end brings up the question
        // that "n" answers.
        EXPECT_EQ(Text(52, 23, 8), "????????");
        EXPECT_EQ(Text(15, 25, 51), " Please Enter the Full Path to your Users.bbs file ");
        EXPECT_EQ(AttrAt(15, 25), Attribute(Bg::kBlack, Fg::kLightCyan));
      })
      .Extended(kDown, 6)
      .Then([&] { EXPECT_EQ(Text(9, 25, 63), " Please Enter Your Modem Initialization STRING followed by a | "); })
      .Extended(kF10)
      .Then([&] { EXPECT_EQ(Text(33, 13, 15), " TELSETUP 1.00 ") << "the main screen again"; })
      .Press(kEsc)
      .Type("n");
  Run();
}

TEST_F(EditorTest, CreditsShowTheProgrammersUntilEnterOrEsc) {
  // Both closing keys go through the same script; the last Esc then leaves the editor without a
  // question, since the form was never opened.
  for (std::uint8_t closer : {kEnter, kEsc}) {
    WriteConfig({});
    testsupport::ScriptedKeyboard keys;
    tui::Console console(screen_, keys, clock_);
    keys.Type("gc")
        .Then([&] {
          EXPECT_EQ(Text(23, 25, 34), "Displaying Programmers Information");
          EXPECT_EQ(screen_.At(6, 15), (platform::Cell{0xD5, Attribute(Bg::kCyan, Fg::kBlack)}));
          EXPECT_EQ(AttrAt(66, 7), Attribute(Bg::kBlack, Fg::kDarkGrey)) << "shadow";
          EXPECT_EQ(Text(28, 8, 25), "Participating Programmers");
          EXPECT_EQ(Text(28, 9, 25), std::string(25, '\xC4'));
          // The rows are only required not to be blank, so the test does not depend on the names
          // themselves.
          for (int row = 11; row <= 14; ++row) {
            EXPECT_NE(screen_.RowText(row).substr(16, 48), std::string(48, ' ')) << "a name on row " << row;
          }
          EXPECT_EQ(AttrAt(40, 11), Attribute(Bg::kCyan, Fg::kBlue));
          EXPECT_EQ(Text(29, 16, 22), "TELVER & TELSETUP 1.00");
          EXPECT_EQ(AttrAt(29, 16), Attribute(Bg::kCyan, Fg::kMagenta));
          EXPECT_EQ(Text(54, 23, 27), "{ Press Enter to Continue }");
          EXPECT_EQ(AttrAt(54, 23), Attribute(Bg::kLightGrey, Fg::kBlack));
          EXPECT_EQ(screen_.CursorRow(), 23);
          EXPECT_EQ(screen_.CursorCol(), 79);
        })
        .Type("x")
        .Press(closer)
        .Then([&] {
          // 0xB1 is the shade that fills the main screen, so finding it here shows that the window
          // and its prompt were painted over.
          EXPECT_EQ(Text(54, 23, 27), std::string(27, '\xB1'));
          EXPECT_EQ(Text(28, 8, 25), std::string(25, '\xB1')) << "window closed, main screen redrawn";
        })
        .Press(kEsc);
    Editor(console, path_).Run();
    EXPECT_TRUE(keys.Done());
  }
}

TEST_F(EditorTest, ClosingScreenEndsTheRun) {
  WriteConfig({});
  keys_.Type("ea");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Text(31, 2, 19), " TELVER & TELSETUP ");
  EXPECT_EQ(AttrAt(31, 2), Attribute(Bg::kBlack, Fg::kWhite));
  EXPECT_EQ(Text(31, 3, 19), "-------------------");
  EXPECT_EQ(AttrAt(31, 3), Attribute(Bg::kBlack, Fg::kLightGreen));
  EXPECT_EQ(Text(25, 5, 30), "The Call Back Verifier Package");
  // Row 13 held the title of the main screen; a blank row shows that the screen was cleared before
  // the closing text.
  EXPECT_EQ(screen_.RowText(13), std::string(80, ' '));
  EXPECT_EQ(screen_.CursorRow(), 9);
  EXPECT_EQ(screen_.CursorCol(), 1);
}

TEST_F(EditorTest, ShortFileIsARunTimeErrorWithoutAClosingScreen) {
  dir_.Write("TELVER.CFG", std::string(100, '\0'));
  // The error is caught by hand because its code matters as well as its type. FAIL returns from
  // the test, so the checks after the catch run only when the error was thrown.
  try {
    Editor(console_, path_).Run();
    FAIL() << "no error";
  } catch (const platform::RunTimeError& e) {
    EXPECT_EQ(e.Code(), platform::rte::kReadPastEof);
  }
  EXPECT_EQ(screen_.RowText(5).find("Call Back Verifier"), std::string::npos);
  // The failed run must leave the short file as it was, neither filled up nor replaced.
  EXPECT_EQ(FileBytes(), std::string(100, '\0'));
}

}  // namespace
}  // namespace setup
