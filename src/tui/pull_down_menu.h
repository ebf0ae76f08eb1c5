#pragma once
// The pull-down menu: a framed bar of picks, each with a sub-menu of entries dropped below it.
// On the bar, Left and Right move (wrapping), Down or Enter opens the sub-menu, and a letter opens
// the pick whose title's first capital it is. In a sub-menu, Up and Down move (wrapping), Home
// and End jump to the ends, Left and Right open the neighbour's sub-menu, Enter chooses, and a
// letter chooses the entry whose title's first capital it is. Esc leaves with pick 0.
#include <cstdint>
#include <string>
#include <vector>

#include "tui/console.h"

namespace tui {

struct MenuPick {
  std::string title;
  std::vector<std::string> entries;
};

// Pick and entry numbers count from 1; pick 0 means the menu was left with Esc.
struct MenuChoice {
  int pick = 0;
  int entry = 0;
  bool operator==(const MenuChoice&) const = default;
};

struct MenuColors {
  std::uint8_t normal;
  std::uint8_t highlight;
};

class PullDownMenu {
 public:
  // The bar spans rows 1 to 3 from column barLeft.
  PullDownMenu(std::vector<MenuPick> picks, int barLeft, MenuColors colors);

  // Runs the menu with the start pick highlighted; the screen under it is restored on return.
  MenuChoice Run(Console& console, MenuChoice start) const;

 private:
  int TitleColumn(int pick) const;
  void DrawBar(platform::TextScreen& screen, int highlighted) const;
  void DrawEntries(platform::TextScreen& screen, int pick, int highlighted) const;
  // The sub-menu's frame: left, top, right, bottom.
  struct Frame {
    int left, top, right, bottom;
  };
  Frame SubMenuFrame(int pick) const;

  std::vector<MenuPick> picks_;
  int barLeft_;
  MenuColors colors_;
};

// The first capital letter of a title, or 0 when it has none.
char FirstCapital(const std::string& title);

}  // namespace tui
