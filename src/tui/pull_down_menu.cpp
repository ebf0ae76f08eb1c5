/*
 * Draws the bar and its sub-menus and turns keys into a choice. Run holds the whole state of a
 * session: the current pick, a remembered entry for each pick, and two windows, the bar and an
 * optional sub-menu whose presence decides what a key means. Columns and frames are worked out
 * from the titles and entries at each use. Picks and entries count from 1, hence the minus one
 * when indexing picks_ and entries.
 */
#include "tui/pull_down_menu.h"

#include <algorithm>
#include <optional>

#include "platform/ascii.h"
#include "tui/window.h"

namespace tui {
namespace {

constexpr int kBarTop = 1;
constexpr int kBarBottom = 3;
constexpr int kTitleRow = 2;

// Brings a number one step past either end back into 1 to count: with 4 titles, 0 gives (0 - 1 +
// 4) % 4 + 1 = 4, and 5 gives 1. The count must not be 0.
int Wrap(int value, int count) { return (value - 1 + count) % count + 1; }

// The number (from 1) of the first title whose first capital is the letter, or 0.
int FindByLetter(const std::vector<std::string>& titles, std::uint8_t letter) {
  const char wanted = platform::UpCase(static_cast<char>(letter));
  for (std::size_t i = 0; i < titles.size(); ++i)
    if (FirstCapital(titles[i]) == wanted) return static_cast<int>(i) + 1;
  return 0;
}

}  // namespace

char FirstCapital(const std::string& title) {
  const auto found = std::find_if(title.begin(), title.end(), platform::IsAsciiUpper);
  return found == title.end() ? '\0' : *found;
}

PullDownMenu::PullDownMenu(std::vector<MenuPick> picks, int barLeft, MenuColors colors)
    : picks_(std::move(picks)), barLeft_(barLeft), colors_(colors) {}

// Titles stand side by side without a gap. A pick of pickCount + 1 also works and gives the column
// just after the last title, where Run puts the bar's right border.
int PullDownMenu::TitleColumn(int pick) const {
  int col = barLeft_ + 1;
  for (int i = 1; i < pick; ++i) col += static_cast<int>(picks_[static_cast<std::size_t>(i - 1)].title.size());
  return col;
}

void PullDownMenu::DrawBar(platform::TextScreen& screen, int highlighted) const {
  for (int pick = 1; pick <= static_cast<int>(picks_.size()); ++pick)
    WriteAt(screen, TitleColumn(pick), kTitleRow, pick == highlighted ? colors_.highlight : colors_.normal,
            picks_[static_cast<std::size_t>(pick - 1)].title);
  screen.SetCursor(kTitleRow, TitleColumn(highlighted));
}

PullDownMenu::Frame PullDownMenu::SubMenuFrame(int pick) const {
  const auto& entries = picks_[static_cast<std::size_t>(pick - 1)].entries;
  std::size_t widest = 0;
  for (const std::string& entry : entries) widest = std::max(widest, entry.size());
  const int width = static_cast<int>(widest) + 2;
  // Starts one column left of the title so the entries line up under it, but moves left when the
  // frame would pass the screen's edge: on 80 columns a width of 12 starts at 69 at most and ends
  // at 80.
  const int left = std::min(TitleColumn(pick) - 1, platform::TextScreen::kCols - width + 1);
  return {left, kBarBottom, left + width - 1, kBarBottom + static_cast<int>(entries.size()) + 1};
}

void PullDownMenu::DrawEntries(platform::TextScreen& screen, int pick, int highlighted) const {
  const Frame frame = SubMenuFrame(pick);
  const auto& entries = picks_[static_cast<std::size_t>(pick - 1)].entries;
  for (int entry = 1; entry <= static_cast<int>(entries.size()); ++entry)
    WriteAt(screen, frame.left + 1, frame.top + entry, entry == highlighted ? colors_.highlight : colors_.normal,
            entries[static_cast<std::size_t>(entry - 1)]);
  screen.SetCursor(frame.top + highlighted, frame.left + 1);
}

MenuChoice PullDownMenu::Run(Console& console, MenuChoice start) const {
  platform::TextScreen& screen = console.Screen();
  const int pickCount = static_cast<int>(picks_.size());
  std::vector<std::string> titles;
  for (const MenuPick& p : picks_) titles.push_back(p.title);

  // The highlighted entry of every sub-menu, so returning to a pick finds its entry again.
  std::vector<int> entryOf(picks_.size() + 1, 1);
  // A start pick of 0, as returned after Esc, becomes 1. There must be at least one pick.
  int pick = std::clamp(start.pick, 1, pickCount);
  entryOf[static_cast<std::size_t>(pick)] = std::max(start.entry, 1);

  const int barRight = TitleColumn(pickCount + 1);
  Window bar(screen, barLeft_, kBarTop, barRight, kBarBottom, colors_.normal, FrameStyle::kSingle);
  // Declared after the bar so that it is destroyed first: its top border lies on the bar's bottom
  // row, and the bar has to restore the original screen last.
  std::optional<Window> subMenu;
  auto entryCount = [&] { return static_cast<int>(picks_[static_cast<std::size_t>(pick - 1)].entries.size()); };
  auto openSubMenu = [&](int newPick) {
    // The old window must close before DrawBar, because closing also moves the cursor back, and
    // the new window saves the cursor that DrawBar sets.
    subMenu.reset();
    pick = newPick;
    DrawBar(screen, pick);
    const Frame f = SubMenuFrame(pick);
    subMenu.emplace(screen, f.left, f.top, f.right, f.bottom, colors_.normal, FrameStyle::kSingle);
  };

  DrawBar(screen, pick);
  for (;;) {
    // Bound again on each round, since the last key may have changed pick.
    int& entry = entryOf[static_cast<std::size_t>(pick)];
    if (subMenu) DrawEntries(screen, pick, entry);
    const Key k = console.ReadKey();
    if (k.Is(key::kEsc)) return {0, 0};
    const bool left = k.IsExtended(platform::scan::kLeft);
    if (left || k.IsExtended(platform::scan::kRight)) {
      const int next = Wrap(pick + (left ? -1 : 1), pickCount);
      if (subMenu) {
        openSubMenu(next);
      } else {
        pick = next;
        DrawBar(screen, pick);
      }
    } else if (!subMenu) {
      if (k.IsExtended(platform::scan::kDown) || k.Is(key::kEnter)) {
        openSubMenu(pick);
      } else if (const int found = k.IsPrintable() ? FindByLetter(titles, k.code) : 0) {
        openSubMenu(found);
      }
    } else if (k.IsExtended(platform::scan::kUp)) {
      entry = Wrap(entry - 1, entryCount());
    } else if (k.IsExtended(platform::scan::kDown)) {
      entry = Wrap(entry + 1, entryCount());
    } else if (k.IsExtended(platform::scan::kHome)) {
      entry = 1;
    } else if (k.IsExtended(platform::scan::kEnd)) {
      entry = entryCount();
    } else if (k.Is(key::kEnter)) {
      return {pick, entry};
    } else if (const int found =
                   k.IsPrintable() ? FindByLetter(picks_[static_cast<std::size_t>(pick - 1)].entries, k.code) : 0) {
      return {pick, found};
    }
  }
}

}  // namespace tui
