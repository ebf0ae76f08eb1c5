/*
 * Plays scripted keys at a pull-down menu and checks what it returns and what it draws. The first
 * test runs a table of key sequences, each with its own keyboard, against one menu and the
 * fixture's screen. The second paints a known background, places checks between the keys, and
 * compares the screen with its earlier copy once Esc has closed the menu.
 */
#include "tui/pull_down_menu.h"

#include <gtest/gtest.h>

#include "tui/console_fixture.h"

namespace tui {
namespace {

using platform::ascii::kEnter;
using platform::ascii::kEsc;
using platform::scan::kDown;
using platform::scan::kEnd;
using platform::scan::kHome;
using platform::scan::kLeft;
using platform::scan::kRight;
using platform::scan::kUp;

class PullDownMenuTest : public testsupport::ConsoleFixture {
 protected:
  // The titles are 9, 11 and 6 cells wide and the frame starts at column 25, so they fill columns
  // 26 to 51 and the right edge is column 52. Changing a title or its padding moves the columns
  // the drawing test expects.
  PullDownMenu menu_{{
                         {" General ", {" Credits   "}},
                         {" Configure ", {" Configure ZUZ "}},
                         {" Exit ", {" Quit & Save ", " Abort Save  "}},
                     },
                     25,
                     {0x1F, 0x71}};
};

TEST_F(PullDownMenuTest, KeysPickAnEntry) {
  struct Case {
    const char* what;
    std::function<void(testsupport::ScriptedKeyboard&)> keys;
    // Pick and entry, both counted from 1; a result of {0, 0} means the menu was left with Esc.
    MenuChoice start;
    MenuChoice chosen;
  };
  // In "zcxc" the z matches nothing, c opens Configure, x matches no entry there, and c chooses
  // one, giving {2, 1}. In "eg" the g does not jump to General once Exit is open, so Enter takes
  // entry 1.
  const Case cases[] = {
      {"Esc on the bar", [](auto& k) { k.Press(kEsc); }, {1, 1}, {0, 0}},
      {"Esc in a sub-menu", [](auto& k) { k.Extended(kDown).Press(kEsc); }, {1, 1}, {0, 0}},
      {"Down then Enter", [](auto& k) { k.Extended(kDown).Press(kEnter); }, {1, 1}, {1, 1}},
      {"Enter opens, Enter chooses", [](auto& k) { k.Press(kEnter).Press(kEnter); }, {2, 1}, {2, 1}},
      {"Right moves along the bar", [](auto& k) { k.Extended(kRight).Press(kEnter).Press(kEnter); }, {1, 1}, {2, 1}},
      {"Left wraps to the last pick", [](auto& k) { k.Extended(kLeft).Press(kEnter).Press(kEnter); }, {1, 1}, {3, 1}},
      {"Right wraps to the first pick", [](auto& k) { k.Extended(kRight, 3).Press(kEnter).Press(kEnter); }, {1, 1}, {1, 1}},
      {"Right in a sub-menu opens the neighbour's",
       [](auto& k) { k.Press(kEnter).Extended(kRight, 2).Extended(kDown).Press(kEnter); }, {1, 1}, {3, 2}},
      {"Left in a sub-menu wraps", [](auto& k) { k.Press(kEnter).Extended(kLeft).Extended(kEnd).Press(kEnter); }, {1, 1}, {3, 2}},
      {"Up wraps in a sub-menu", [](auto& k) { k.Press(kEnter).Extended(kUp).Press(kEnter); }, {3, 1}, {3, 2}},
      {"Down wraps in a sub-menu", [](auto& k) { k.Press(kEnter).Extended(kDown, 2).Press(kEnter); }, {3, 1}, {3, 1}},
      {"Home goes to the first entry", [](auto& k) { k.Press(kEnter).Extended(kHome).Press(kEnter); }, {3, 2}, {3, 1}},
      {"End goes to the last entry", [](auto& k) { k.Press(kEnter).Extended(kEnd).Press(kEnter); }, {3, 1}, {3, 2}},
      {"starts on the entry last chosen", [](auto& k) { k.Press(kEnter).Press(kEnter); }, {3, 2}, {3, 2}},
      {"letters open a pick and choose an entry", [](auto& k) { k.Type("ea"); }, {1, 1}, {3, 2}},
      {"letters compare in upper case", [](auto& k) { k.Type("EQ"); }, {1, 1}, {3, 1}},
      {"a letter of no title is ignored", [](auto& k) { k.Type("zcxc"); }, {1, 1}, {2, 1}},
      {"a letter in a sub-menu chooses only there", [](auto& k) { k.Type("eg").Press(kEnter); }, {1, 1}, {3, 1}},
  };
  for (const Case& t : cases) {
    testsupport::ScriptedKeyboard keys;
    Console console(screen_, keys, clock_);
    t.keys(keys);
    EXPECT_EQ(menu_.Run(console, t.start), t.chosen) << t.what;
    // A matching choice alone would not show that the menu returned early and left keys unread.
    EXPECT_TRUE(keys.Done()) << t.what;
  }
}

TEST_F(PullDownMenuTest, DrawsTheBarFromColumn25AndDropsTheSubMenuUnderItsPick) {
  screen_.Fill(1, 1, 25, 80, 177, 0x07);
  const platform::TextScreen before = screen_;
  // Runs when the menu first waits for a key, so the bar is already drawn.
  keys_.Then([&] {
         EXPECT_EQ(Text(26, 2, 26), " General  Configure  Exit ");
         EXPECT_EQ(screen_.At(1, 25).ch, 0xDA);
         EXPECT_EQ(screen_.At(3, 52).ch, 0xD9);
         EXPECT_EQ(AttrAt(27, 2), 0x71) << "the start pick is highlighted";
         EXPECT_EQ(AttrAt(37, 2), 0x1F);
         EXPECT_EQ(screen_.At(4, 45).ch, 177) << "no sub-menu before Down or Enter";
       })
      .Extended(kRight, 2)
      .Extended(kDown)
      .Then([&] {
        EXPECT_EQ(Text(46, 4, 13), " Quit & Save ");
        EXPECT_EQ(Text(46, 5, 13), " Abort Save  ");
        EXPECT_EQ(AttrAt(46, 4), 0x71);
        EXPECT_EQ(AttrAt(46, 5), 0x1F);
      })
      .Extended(kLeft)
      .Then([&] {
        EXPECT_EQ(Text(35, 4, 15), " Configure ZUZ ");
        // Exit's second entry covered column 55 of this row; the Configure box ends at column 50
        // and cannot hide a leftover.
        EXPECT_EQ(screen_.At(5, 55).ch, 177) << "the Exit sub-menu is gone";
      })
      .Press(kEsc);
  menu_.Run(console_, {1, 1});
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(screen_.RowText(row), before.RowText(row)) << "row " << row;
}

}  // namespace
}  // namespace tui
