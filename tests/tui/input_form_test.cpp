/*
 * Plays scripted keys into a form of six fields and checks the stored values, the screen and the
 * beeps. The whole script is queued before the form runs; a Then step is called when the keyboard
 * reaches it, so it sees the screen in the middle of editing. The fields write into members of the
 * fixture, so a value stored by one run is what the next run in the same test starts from. Scripts
 * end with F10 or Esc, the keys that leave the form.
 */
#include "tui/input_form.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "tui/console_fixture.h"

namespace tui {
namespace {

using platform::ascii::kBackspace;
using platform::ascii::kEnter;
using platform::ascii::kEsc;
using platform::ascii::kTab;
using platform::scan::kDel;
using platform::scan::kDown;
using platform::scan::kEnd;
using platform::scan::kF10;
using platform::scan::kIns;
using platform::scan::kLeft;
using platform::scan::kRight;
using platform::scan::kUp;

// The fields stand one below the other in rows 5 to 10, all from column 10, so a field's row is
// its number plus 4 and the cursor's row tells which one is being edited.
class InputFormTest : public testsupport::ConsoleFixture {
 protected:
  InputFormTest() {
    FormSettings settings;
    settings.capacity = 8;
    settings.fieldAttr = 0x07;
    settings.editAttr = 0x0F;
    settings.helpAttr = 0x0B;
    // The form reports the mode at the start of each run as well as on each change, so the
    // recorded lists begin with false.
    settings.onInsertMode = [this](bool insert) { insertModes_.push_back(insert); };
    form_.emplace(settings);
    // The length of the picture is the width of the field; # takes digits only and * takes text.
    // The range matters for the numbers, and the text fields pass 0 and 0.
    Add(1, 10, 5, &yesNo_, "***", 0, 0, "", " Yes or No ");
    Add(2, 10, 6, &board_, "###", 0, 200, "", " Board ");
    Add(3, 10, 7, &flags_, "********", 0, 0, "Xx-?*", " Flags ");
    Add(4, 10, 8, &security_, "#####", 0, 63999, "", " Security ");
    Add(5, 10, 9, &days_, "#####", 0, 1000, "", " Days ");
    Add(6, 10, 10, &narrow_, "****", 0, 0, "", " Narrow ");
  }

  void Add(int number, int col, int row, FieldTarget target, std::string picture, int lowest, int highest,
           std::string allowed, std::string help) {
    FormField f;
    f.number = number;
    // The neighbours form a ring: up or left from field 1 leads to field 6, and down or right from
    // field 6 leads to field 1.
    f.up = f.left = number == 1 ? kCount : number - 1;
    f.down = f.right = number == kCount ? 1 : number + 1;
    f.col = col;
    f.row = row;
    f.target = target;
    f.picture = std::move(picture);
    f.lowest = lowest;
    f.highest = highest;
    f.allowed = std::move(allowed);
    f.help = std::move(help);
    form_->AddField(std::move(f));
  }

  FormExit Run(int first = 1) {
    const FormExit exit = form_->Run(console_, first);
    // Keys left over mean that the form ended sooner than the script intended, so the values
    // checked afterwards would come from half an edit.
    EXPECT_TRUE(keys_.Done()) << "keys left over";
    return exit;
  }

  static constexpr int kCount = 6;
  std::string yesNo_ = "NO ";
  std::uint8_t board_ = 7;
  std::string flags_ = "????????";
  std::uint16_t security_ = 10;
  std::int16_t days_ = 5;
  std::string narrow_ = "ABCDEFGH";  // longer than its field
  std::vector<bool> insertModes_;
  std::optional<InputForm> form_;
};

TEST_F(InputFormTest, FirstPrintableKeyReplacesTheOldContents) {
  // The Y removes all of "NO ", not just its first letter, and 12 replaces the 7 in the same way.
  keys_.Type("Y").Press(kEnter).Type("12").Extended(kF10);
  EXPECT_EQ(Run(), FormExit::kFinished);
  EXPECT_EQ(yesNo_, "Y");
  EXPECT_EQ(board_, 12);
}

TEST_F(InputFormTest, EditingKeyFirstKeepsTheContents) {
  // End, then type in overwrite mode behind the text; Left first, then overwrite the last digit.
  keys_.Extended(kEnd).Type("S").Extended(kDown).Extended(kRight).Type("9").Extended(kF10);
  Run();
  EXPECT_EQ(yesNo_, "NOS");
  // Right keeps the 7 and steps behind it, where the 9 is added.
  EXPECT_EQ(board_, 79);
}

TEST_F(InputFormTest, BackspaceAndDeleteEditTheText) {
  // Delete as the first key takes only the N. In the next field Backspace removes the 7 from
  // behind, so the 5 stands alone.
  keys_.Extended(kDel).Extended(kDown).Extended(kEnd).Press(kBackspace).Type("5").Extended(kF10);
  Run();
  EXPECT_EQ(yesNo_, "O ");
  EXPECT_EQ(board_, 5);
}

TEST_F(InputFormTest, InsertModeMovesOnWhenTheLastPositionIsFilled) {
  // Ins does not count as an editing key here: the Y after it still replaces the old contents. The
  // S fills the third position and moves the form on, so 42 lands in the board field without an
  // arrow key.
  keys_.Extended(kIns).Type("YES").Type("42").Extended(kF10);
  Run();
  EXPECT_EQ(yesNo_, "YES");
  EXPECT_EQ(board_, 42) << "the fourth key went into the next field";
  EXPECT_EQ(insertModes_, (std::vector<bool>{false, true}));
}

TEST_F(InputFormTest, OverwriteModeStaysInAFullField) {
  // The cursor stays on the last position, so the N overwrites the S.
  keys_.Type("YESN").Extended(kF10);
  Run();
  EXPECT_EQ(yesNo_, "YEN");
  EXPECT_EQ(board_, 7);
}

// The cursor on a full field's last position is shown on the last character; Backspace takes that
// character however the cursor got there, and goes on from there as usual.
TEST_F(InputFormTest, BackspaceOnTheLastPositionOfAFullFieldDeletesTheLastCharacter) {
  using Script = std::function<void(testsupport::ScriptedKeyboard&)>;
  struct Case {
    const char* how;
    int field;
    int width;
    Script keys;
    const char* left;  // the text then
  };
  const auto typed = [](const char* text, int backspaces) {
    // Captured by value, because the script is called after typed has returned and its parameters
    // are gone.
    return [=](testsupport::ScriptedKeyboard& k) {
      k.Type(text);
      for (int i = 0; i < backspaces; ++i) k.Press(kBackspace);
    };
  };
  // In the last case End shows the cursor on the 3 and Left moves it to the 2, so Backspace takes
  // the 1 and leaves 23.
  const Case cases[] = {
      {"typed to the end", 2, 3, typed("123", 1), "12"},
      {"twice", 2, 3, typed("123", 2), "1"},
      {"a string", 1, 3, typed("YES", 1), "YE"},
      {"three times", 4, 5, typed("12345", 3), "12"},
      {"Home, End", 2, 3,
       [](auto& k) { k.Type("123").Extended(platform::scan::kHome).Extended(kEnd).Press(kBackspace); }, "12"},
      {"Home, Right, Right", 2, 3,
       [](auto& k) { k.Type("123").Extended(platform::scan::kHome).Extended(kRight, 2).Press(kBackspace); }, "12"},
      {"End into the text as found", 6, 4, [](auto& k) { k.Extended(kEnd).Press(kBackspace); }, "ABC"},
      {"End, Left: the character before the cursor", 2, 3,
       [](auto& k) { k.Type("123").Extended(kEnd).Extended(kLeft).Press(kBackspace); }, "23"},
  };
  for (const Case& t : cases) {
    // Each case has its own keyboard and console, but the form and the screen are shared, so the
    // cases work on the same fields one after another.
    testsupport::ScriptedKeyboard keys;
    Console console(screen_, keys, clock_);
    std::string shown;
    t.keys(keys);
    // Reads the field before F10 stores it; index 9 is column 10, where the fields begin.
    keys.Then([&] { shown = screen_.RowText(screen_.CursorRow()).substr(9, static_cast<std::size_t>(t.width)); });
    keys.Extended(kF10);
    form_->Run(console, t.field);
    std::string expected = t.left;
    expected.resize(static_cast<std::size_t>(t.width), ' ');
    EXPECT_EQ(shown, expected) << t.how;
  }
  // The last case run on each field decides its stored value, so the board field holds 23 and not
  // the 12 of the cases before.
  EXPECT_EQ(board_, 23);
  EXPECT_EQ(yesNo_, "YE");
  EXPECT_EQ(security_, 12);
  EXPECT_EQ(narrow_, "ABC");
}

TEST_F(InputFormTest, NumberFilledInInsertModeIsShownBeforeItsRangeIsChecked) {
  std::string field;
  std::string message;
  // The x only clears the message. Home and three Deletes then empty the field, and 20 is two
  // digits, so it does not fill the field and F10 is what ends the form.
  keys_.Extended(kIns)
      .Extended(kDown)
      .Type("201")  // the 1 fills the field, which then leaves for the check
      .Then([&] {
        field = screen_.RowText(6).substr(9, 3);
        message = screen_.RowText(24);
      })
      .Type("x")
      .Extended(platform::scan::kHome)
      .Extended(kDel, 3)
      .Type("20")
      .Extended(kF10);
  Run();
  EXPECT_EQ(field, "201");
  EXPECT_NE(message.find("Error value must be in the range 0 to 200"), std::string::npos) << message;
  EXPECT_EQ(board_, 20);
}

TEST_F(InputFormTest, InsertShiftsTheTextRightAndRefusesAFullField) {
  // "NO " less its N is "O "; E goes in front, and X would push the blank out of the field.
  keys_.Extended(kIns).Extended(platform::scan::kHome).Extended(kRight).Press(kBackspace).Type("E").Type("X");
  keys_.Extended(kF10);
  Run();
  EXPECT_EQ(yesNo_, "EO ");
  EXPECT_EQ(beeps_, 1);
}

TEST_F(InputFormTest, InsertModeStaysAcrossRuns) {
  keys_.Extended(kIns).Extended(kF10).Extended(kF10);
  // Called directly, because the fixture's Run would report the second F10, still waiting at this
  // point, as a key left over.
  form_->Run(console_, 1);
  Run();
  // False at the first start, true for the Ins key, and true again at the start of the second run.
  EXPECT_EQ(insertModes_, (std::vector<bool>{false, true, true}));
}

TEST_F(InputFormTest, NumberOutsideItsRangeIsShownAndKeepsTheCursorInTheField) {
  // A filled row makes it visible that the message covers only its own width and that the row
  // comes back afterwards.
  screen_.WriteAt(24, 1, std::string(80, '='), 0x01);
  keys_.Extended(kDown)
      .Type("201")
      .Extended(kDown)
      .Then([&] {
        // The message has 67 characters and starts at column 40 - 33 = 7, which leaves six signs
        // before it and seven behind.
        EXPECT_EQ(screen_.RowText(24), std::string(6, '=') +
                                           "Error value must be in the range 0 to 200 - press any key & correct" +
                                           std::string(7, '='));
        EXPECT_EQ(AttrAt(40, 24), 0x0B);
        EXPECT_EQ(beeps_, 1);
      })
      .Type("x")
      .Then([&] {
        EXPECT_EQ(screen_.RowText(24), std::string(80, '=')) << "the row is restored";
        EXPECT_EQ(screen_.CursorRow(), 6);
        EXPECT_EQ(board_, 7) << "nothing stored yet";
      })
      .Extended(kDel)
      .Extended(kDown)
      .Then([&] { EXPECT_EQ(screen_.CursorRow(), 7) << "20 is in range"; })
      .Extended(kF10);
  Run();
  // Delete took the last digit of 201 once the x had cleared the message, and the x itself was not
  // typed.
  EXPECT_EQ(board_, 20);
}

TEST_F(InputFormTest, RangeIsCheckedOnF10AndEscToo) {
  struct Case {
    int field;
    const char* typed;
    // Zero stands for F10, which is an extended key and has no character; other values are pressed
    // as plain keys.
    std::uint8_t finish;
    const char* message;
  };
  // 64000 would still fit the 16-bit target, so it is the field's own range that refuses it. The
  // third case leaves the field empty, which is no number and gets a different message.
  const Case cases[] = {
      {4, "64000", 0, "Error value must be in the range 0 to 63999 - press any key & correct"},
      {5, "1001", kEsc, "Error value must be in the range 0 to 1000 - press any key & correct"},
      {2, "", 0, "Invalid number - press any key ... and make correction!"},
  };
  for (const Case& t : cases) {
    testsupport::ScriptedKeyboard keys;
    Console console(screen_, keys, clock_);
    std::string shown;
    // Five Deletes empty the widest of these fields; those beyond the end of the text change
    // nothing.
    keys.Extended(kDel, 5).Type(t.typed);
    if (t.finish == 0) keys.Extended(kF10);
    else keys.Press(t.finish);
    // The blank clears the message, and the 1 typed into the emptied field lets the second F10 end
    // the run.
    keys.Then([&] { shown = screen_.RowText(24); })
        .Type(" ")
        .Extended(platform::scan::kHome)
        .Extended(kDel, 5)
        .Type("1")
        .Extended(kF10);
    form_->Run(console, t.field);
    EXPECT_NE(shown.find(t.message), std::string::npos) << t.typed << " gave: " << shown;
  }
  EXPECT_EQ(security_, 1);
  EXPECT_EQ(days_, 1);
  EXPECT_EQ(board_, 1);
}

TEST_F(InputFormTest, DigitFieldsAndFlagFieldsRefuseOtherCharacters) {
  keys_.Extended(kDown).Type("a1b").Extended(kDown).Type("xA-?*bX ").Extended(kF10);
  Run();
  EXPECT_EQ(board_, 1);
  EXPECT_EQ(flags_, "x-?*X");
  // Two beeps for the a and b in the digit field, and three for the A, the b and the blank in the
  // flag field, where only the listed characters pass and case matters.
  EXPECT_EQ(beeps_, 5);
}

TEST_F(InputFormTest, ArrowKeysFollowTheNeighbours) {
  keys_.Extended(kUp)
      .Then([&] { EXPECT_EQ(screen_.CursorRow(), 10) << "up from the first field reaches the last"; })
      .Extended(kDown)
      .Then([&] { EXPECT_EQ(screen_.CursorRow(), 5); })
      .Extended(kLeft)
      .Then([&] { EXPECT_EQ(screen_.CursorRow(), 10) << "left at the start of a field"; })
      .Extended(kEnd)
      .Then([&] { EXPECT_EQ(screen_.CursorCol(), 13) << "the last position of a full four-wide field"; })
      .Extended(kRight)
      .Then([&] { EXPECT_EQ(screen_.CursorRow(), 5) << "right at the end of a field"; })
      .Press(kTab)
      .Then([&] { EXPECT_EQ(screen_.CursorRow(), 6); })
      .Extended(platform::scan::kShiftTab)
      .Then([&] { EXPECT_EQ(screen_.CursorRow(), 5); })
      .Press(kEsc);
  // The same script also shows the other result: Esc gives kEscaped where F10 gives kFinished.
  EXPECT_EQ(Run(), FormExit::kEscaped);
}

TEST_F(InputFormTest, ShowsFieldsHelpAndTheFieldBeingEdited) {
  // Filled first, so that the check of the help row proves the whole row is cleared around the
  // text.
  screen_.WriteAt(25, 1, std::string(80, '#'), 0x01);
  keys_.Then([&] {
         EXPECT_EQ(Text(10, 5, 3), "NO ");
         EXPECT_EQ(AttrAt(10, 5), 0x0F);
         EXPECT_EQ(Text(10, 6, 3), "7  ");
         EXPECT_EQ(AttrAt(10, 6), 0x07);
         EXPECT_EQ(Text(10, 10, 5), "ABCD ") << "shown cut to its field";
         // Eleven characters start at column 40 - 5 = 35, behind 34 blanks.
         EXPECT_EQ(screen_.RowText(25), std::string(34, ' ') + " Yes or No " + std::string(35, ' '));
         EXPECT_EQ(AttrAt(40, 25), 0x0B);
         EXPECT_EQ(screen_.CursorCol(), 10);
       })
      .Extended(kDown)
      .Then([&] {
        EXPECT_EQ(AttrAt(10, 5), 0x07);
        EXPECT_EQ(AttrAt(10, 6), 0x0F);
        EXPECT_EQ(screen_.RowText(25), std::string(36, ' ') + " Board " + std::string(37, ' '));
      })
      .Extended(kF10);
  Run();
}

TEST_F(InputFormTest, CharacterWithoutCp437CodeIsRefusedInTheHelpRowForAWhile) {
  const std::string refusal = " That character is not in the PC character set (CP437) and cannot be stored ";
  // Cuts off the centring and puts one blank back on each side, so the row can be compared with
  // the help texts as they were given.
  const auto helpRow = [&] {
    std::string row = screen_.RowText(25);
    row.erase(0, row.find_first_not_of(' '));
    row.erase(row.find_last_not_of(' ') + 1);
    return " " + row + " ";
  };
  // The refused key stores nothing and editing goes on under the message. The second half leaves
  // the field while the message is up: when its time is over, the old field's help line must not
  // overwrite the new one.
  keys_.Type("C")
      .Extended(platform::scan::kNotInCp437)
      .Then([&] {
        EXPECT_EQ(helpRow(), refusal);
        EXPECT_EQ(beeps_, 1);
      })
      .Type("a")
      .Pause()
      .Then([&] { EXPECT_EQ(helpRow(), refusal) << "still shown after a second"; })
      .Pause()
      .Pause()
      .Then([&] { EXPECT_EQ(helpRow(), " Yes or No ") << "the help line back after two seconds"; })
      .Extended(platform::scan::kNotInCp437)
      .Extended(kDown)
      .Pause()
      .Pause()
      .Pause()
      .Then([&] { EXPECT_EQ(helpRow(), " Board ") << "the next field's help line stays"; })
      .Extended(kF10);
  Run();
  EXPECT_EQ(yesNo_, "Ca") << "nothing stored in its place";
}

TEST_F(InputFormTest, FieldLeftUneditedKeepsAValueItCannotShow) {
  // Up leads to the narrow field, and Right moves in it without changing its text, so its eight
  // characters are not cut to the four shown.
  keys_.Extended(kUp).Extended(kRight).Extended(kF10);
  Run();
  EXPECT_EQ(narrow_, "ABCDEFGH");
  // A real edit replaces the whole value, including the part that was never visible.
  keys_.Extended(kUp).Type("Z").Extended(kF10);
  Run();
  EXPECT_EQ(narrow_, "Z");
}

TEST_F(InputFormTest, MisusedFieldTableIsAnError) {
  FormField outside;
  // Above the capacity of 8 set in the fixture.
  outside.number = 9;
  EXPECT_THROW(form_->AddField(outside), std::logic_error);
  FormField twice;
  // Already taken by the flag field.
  twice.number = 3;
  EXPECT_THROW(form_->AddField(twice), std::logic_error);
  // Within the capacity, but no field with this number was added.
  EXPECT_THROW(form_->Run(console_, 7), std::logic_error);
}

}  // namespace
}  // namespace tui
