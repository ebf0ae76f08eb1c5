#include "doorkit/status_line.h"

#include <string>

#include "doorkit/debug_log.h"
#include "doorkit/devices.h"
#include "doorkit/node_status.h"
#include "doorkit/output.h"
#include "doorkit/session.h"
#include "doorkit/strings.h"
#include "platform/local_console.h"
#include "platform/text_screen.h"

namespace doorkit {
namespace {

constexpr int kTopRow = 24;
constexpr int kBottomRow = 25;
constexpr int kTextColumn = 2;
constexpr std::uint8_t kBarAttribute = platform::Attribute(Bg::kLightGrey, Fg::kBlack);
constexpr std::uint8_t kClearedAttribute = platform::Attribute(Bg::kBlack, Fg::kLightGrey);
constexpr int kLiveLayout = 3;  // rebuilt at every paint
constexpr int kNoBarMode = 10;

std::string LayoutText(std::string_view text) { return Cut(text, kStatusWidth); }

// Layout 3 is rebuilt at every paint: start of the program, the clock, the flags and the echo.
void RebuildLayout3(DoorSession& s) {
  s.StatusTop[kLiveLayout - 1] = LayoutText("Program started on: " + s.StartDate + " at " + LeftStr(s.StartTime, 5) +
                                             "   Current Time : ~C   ~R Left");
  s.StatusBottom[kLiveLayout - 1] =
      LayoutText("Flags:  A:[" + s.FlagTexts[0] + "]  B:[" + s.FlagTexts[1] + "]  C:[" + s.FlagTexts[2] + "]  D:[" +
                 s.FlagTexts[3] + "]   [Snoop " + (s.Snoop ? "ON" : "OFF") + "]");
}

// Cursor position of the local screen, kept across a paint.
struct CursorKeeper {
  explicit CursorKeeper(platform::TextScreen& screen)
      : screen_(screen), row_(screen.CursorRow()), col_(screen.CursorCol()) {}
  ~CursorKeeper() { screen_.SetCursor(row_, col_); }
  CursorKeeper(const CursorKeeper&) = delete;
  CursorKeeper& operator=(const CursorKeeper&) = delete;

 private:
  platform::TextScreen& screen_;
  int row_;
  int col_;
};

bool CursorOnBar(const platform::TextScreen& screen) { return screen.CursorRow() >= kTopRow; }

// The bar is written straight into the local screen, past the console's byte stream.
platform::TextScreen& LocalScreen() { return KitConsole().Screen(); }

}  // namespace

StatusValues PrepareStatusValues(const DoorSession& s) {
  StatusValues v;
  v.baud = PadRight(ProperName(FirstWords(s.BaudText, 1)) + " Bps", 10);
  v.time = PadRight(std::to_string(s.TimeLeft) + " Min", 8);
  v.security = PadRight(std::to_string(s.CallerSecurity), 5);
  v.graphics = s.AnsiGraphics == 1 ? "[ANSI]" : "      ";
  return v;
}

std::string ReplaceStatusCodes(std::string_view text, const StatusValues& values,
                               const std::function<std::string()>& clock) {
  std::string s = LayoutText(text);
  // Each pass settles the first "~": the position of the first "~" only grows from pass to pass
  // (everything before it is free of codes), and the text stays within 78, so the loop ends even
  // when a value itself holds a "~".
  for (std::size_t p = s.find('~'); p != std::string::npos; p = s.find('~')) {
    auto replaceCode = [&](char code, const auto& value) {
      if (p + 1 < s.size() && s[p + 1] == code) s = LayoutText(s.replace(p, 2, value()));
    };
    replaceCode('R', [&] { return values.time; });
    replaceCode('S', [&] { return values.security; });
    replaceCode('C', clock);
    replaceCode('A', [&] { return values.graphics; });
    replaceCode('B', [&] { return values.baud; });
    if (p < s.size() && s[p] == '~') s[p] = '?';
  }
  return s;
}

void SetupStatusLines() {
  DoorSession& s = Session();
  const int gap = 50 - static_cast<int>(s.CallerLocation.size()) - static_cast<int>(s.CallerName.size());
  s.StatusTop[0] = LayoutText(ProperName(s.CallerName) + " of " + ProperName(s.CallerLocation) + " at ~B" +
                              Replicate(' ', gap) + "[Line " + s.NodeText + "]");
  s.StatusBottom[0] = LayoutText("Security: ~S  Time : ~R     ~A              " +
                                 PadLeft(TrimRight(LeftStr(s.ProgramName, 20)), 20));
  s.StatusTop[1] = LayoutText("BBS Name:   " + ProperName(s.BbsName));
  s.StatusBottom[1] = LayoutText("Sysop Name: " + ProperName(s.SysopName));
}

void SetStatusMode(int n) {
  if (n < 1 || n > kStatusLayouts) return;
  DoorSession& s = Session();
  s.StatusLineOn = true;
  s.StatusMode = static_cast<std::uint8_t>(n);
  if (n == kNoBarMode) {
    s.StatusLineOn = false;
    platform::TextScreen& screen = LocalScreen();
    {
      const CursorKeeper keep(screen);
      screen.Fill(kTopRow, 1, kBottomRow, platform::TextScreen::kCols, ' ', kClearedAttribute);
    }
  }
  if (s.StatusLineOn) DrawStatusLine();
}

void DrawStatusLine() {
  DoorSession& s = Session();
  if (s.CheckOnlineMessages) CheckOnlineMessage();
  CheckRaxit();
  platform::TextScreen& screen = LocalScreen();
  // The cursor is kept off the bar first, so the position put back afterwards is one where the
  // next text cannot overwrite the bar.
  if (CursorOnBar(screen)) ProtectStatusLine();
  {
    const CursorKeeper keep(screen);
    screen.Fill(kTopRow, 1, kBottomRow, platform::TextScreen::kCols, ' ', kBarAttribute);
    const StatusValues values = PrepareStatusValues(s);
    RebuildLayout3(s);
    const auto clock = [] { return LeftStr(TimeStr(), 5); };
    const std::size_t layout = s.StatusMode - 1u;
    screen.WriteAt(kTopRow, kTextColumn, ReplaceStatusCodes(s.StatusTop[layout], values, clock), kBarAttribute);
    screen.WriteAt(kBottomRow, kTextColumn, ReplaceStatusCodes(s.StatusBottom[layout], values, clock),
                   kBarAttribute);
  }
}

}  // namespace doorkit
