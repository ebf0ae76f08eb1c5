/*
 * Draws the editor's fixed pictures into the text screen model, at set positions on 80 columns by
 * 25 rows. Functions that take only the screen return at once, and their drawing reaches the
 * terminal at the next present. Those that take the console also hold the user, by reading keys or
 * by a timed pause. The credits overwrite the bottom row and part of the shaded area, so the main
 * screen has to be redrawn after them.
 */
#include "setup/screens.h"

#include <array>
#include <string>

#include "platform/ascii.h"
#include "setup/version.h"
#include "tui/colors.h"
#include "tui/date_time_text.h"
#include "tui/draw.h"
#include "tui/window.h"

namespace setup {
namespace {

using namespace tui::color;
using tui::Attr;
using tui::FrameStyle;

constexpr int kStatusRow = 25;

constexpr std::array<const char*, 4> kProgrammers = {"Marta Lindqvist", "Tomas Okafor", "Rina Castellane",
                                                     "Jonah Whitcombe"};

// Waits for Enter or Esc behind the prompt, then shades the prompt over.
void WaitForEnter(tui::Console& console) {
  platform::TextScreen& screen = console.Screen();
  const std::string prompt = "{ Press Enter to Continue }";
  tui::WriteAt(screen, 54, 23, Attr(kBlack, kWhite), prompt);
  // The prompt's 27 characters fill columns 54 to 80. The cursor, given row first here, rests on
  // the blank before the closing brace.
  screen.SetCursor(23, 79);
  for (;;) {
    const tui::Key k = console.ReadKey();
    if (k.Is(tui::key::kEnter) || k.Is(tui::key::kEsc)) break;
  }
  // Same shade and colours as the main screen's background, so these cells of row 23 blend into it
  // again.
  tui::WriteAt(screen, 54, 23, Attr(kLightGrey, kBlack), std::string(prompt.size(), char(tui::glyph::kLightShade)));
}

}  // namespace

void ClearScreen(platform::TextScreen& screen) {
  tui::FillRect(screen, 1, 1, platform::TextScreen::kCols, platform::TextScreen::kRows, Attr(kLightGrey, kBlack), ' ');
  screen.SetCursor(1, 1);
}

// The shaded area has to go first, since the title on row 13 lies inside it. Row 1 is not touched
// and keeps what it held.
void DrawMainScreen(platform::TextScreen& screen, const platform::DateTime& now) {
  tui::FillRect(screen, 1, 4, 80, 23, Attr(kLightGrey, kBlack), tui::glyph::kLightShade);
  tui::WriteCentred(screen, 13, Attr(kBlack, kLightGrey), std::string(" TELSETUP ") + kVersion + " ");
  tui::HorizontalLine(screen, 1, 80, 3, Attr(kBlue, kBlack), FrameStyle::kDouble);
  tui::HorizontalLine(screen, 1, 80, 24, Attr(kBlue, kBlack), FrameStyle::kSingle);
  tui::WriteAt(screen, 1, 2, Attr(kCyan, kBlack), " " + tui::DateText(now) + " ");
  tui::WriteAt(screen, 2, kStatusRow, Attr(kCyan, kBlack), std::string(78, ' '));
  ShowClock(screen, now);
}

void ShowClock(platform::TextScreen& screen, const platform::DateTime& now) {
  std::string time = tui::TimeText(now);
  // With a one-digit hour the text has 12 characters: 9:05:07 p.m. becomes 09:05:07 p.m., while
  // 10:05:07 p.m. has 13 already. The constant width, 15 columns with the blanks around it,
  // overwrites the former time completely.
  if (time.size() <= 12) time.insert(0, "0");
  tui::WriteAt(screen, 66, 2, Attr(kCyan, kBlack), " " + time + " ");
}

void ClearStatusRow(platform::TextScreen& screen) {
  tui::FillRect(screen, 1, kStatusRow, 80, kStatusRow, Attr(kLightGrey, kBlack), ' ');
}

void ShowCreatingNotice(platform::TextScreen& screen) {
  tui::WriteCentred(screen, kStatusRow, Attr(kYellow, kBlack), " Error : TELVER.CFG  Not Found - Creating it. ");
}

void ShowCredits(tui::Console& console) {
  platform::TextScreen& screen = console.Screen();
  ClearStatusRow(screen);
  tui::WriteCentred(screen, kStatusRow, Attr(kLightCyan, kBlack), "Displaying Programmers Information");
  // Columns 15 to 65 have column 40 as their middle, which is where WriteCentred centres its
  // texts.
  tui::Window window(screen, 15, 6, 65, 20, Attr(kBlack, kCyan), FrameStyle::kShadowed);
  tui::WriteCentred(screen, 8, Attr(kBlack, kCyan), "Participating Programmers");
  tui::HorizontalLine(screen, 28, 52, 9, Attr(kBlack, kCyan), FrameStyle::kSingle);
  // The four names take rows 11 to 14; a sixth would land on the version line in row 16.
  for (std::size_t i = 0; i < kProgrammers.size(); ++i)
    tui::WriteCentred(screen, 11 + static_cast<int>(i), Attr(kBlue, kCyan), kProgrammers[i]);
  tui::WriteCentred(screen, 16, Attr(kMagenta, kCyan), std::string("TELVER & TELSETUP ") + kVersion);
  WaitForEnter(console);
}

bool AskSaveChanges(tui::Console& console) {
  platform::TextScreen& screen = console.Screen();
  tui::Window window(screen, 15, 14, 65, 19, Attr(kLightCyan, kBlack), FrameStyle::kDouble);
  tui::WriteCentred(screen, 16, Attr(kWhite, kBlack), "Changes Have Been Made");
  const std::string question = "Save Them? (Y,n) ";
  tui::WriteCentred(screen, 17, Attr(kWhite, kBlack), question);
  // The question has 17 characters and starts at column 40 - 8 = 32, so the cursor waits at column
  // 49, right behind it.
  screen.SetCursor(17, tui::CentredColumn(question) + static_cast<int>(question.size()));
  for (;;) {
    const tui::Key k = console.ReadKey();
    // An extended key carries a scan code, which could have the same value as one of the letters.
    if (k.extended) continue;
    const char answer = platform::UpCase(static_cast<char>(k.code));
    if (k.Is(tui::key::kEnter) || answer == 'Y') return true;
    if (answer == 'N') return false;
  }
}

void ShowAborting(tui::Console& console) {
  tui::Window window(console.Screen(), 30, 15, 50, 19, Attr(kLightCyan, kBlack), FrameStyle::kDouble);
  tui::WriteCentred(console.Screen(), 17, Attr(kCyan, kBlack), "Aborting");
  // Delay presents the screen before it sleeps, so the window appears although no key is read.
  console.Delay(500);
}

void ShowSavingNotice(tui::Console& console) {
  platform::TextScreen& screen = console.Screen();
  tui::Window window(screen, 15, 18, 65, 20, Attr(kBlack, kLightGrey), FrameStyle::kDouble);
  // Rows 18 and 20 are the window's edges: the two texts go over them and leave row 19 to the bar.
  tui::WriteCentred(screen, 18, Attr(kBlack, kLightGrey), std::string("[ TELVER & TELSETUP") + kVersion + " ]");
  tui::WriteCentred(screen, 20, Attr(kBlack, kLightGrey), "[ Saving TELVER.CFG Config File NOW ]");
  // Columns 16 to 64 make 49 blocks. Each Delay presents the screen, so the bar grows visibly over
  // 49 * 25 = 1225 ms, before the last pause of 1200 ms.
  for (int col = 16; col <= 64; ++col) {
    screen.Put(19, col, tui::glyph::kFullBlock, Attr(kLightMagenta, kLightGrey));
    console.Delay(25);
  }
  console.Delay(1200);
}

void ShowClosingScreen(platform::TextScreen& screen) {
  ClearScreen(screen);
  // The cursor is parked below the text. Run returns with this picture still in the model, and
  // main takes its copy for the final output from there.
  screen.SetCursor(9, 1);
  tui::WriteCentred(screen, 2, Attr(kWhite, kBlack), " TELVER & TELSETUP ");
  tui::WriteCentred(screen, 3, Attr(kLightGreen, kBlack), "-------------------");
  tui::WriteCentred(screen, 5, Attr(kLightGrey, kBlack), "The Call Back Verifier Package");
}

}  // namespace setup
