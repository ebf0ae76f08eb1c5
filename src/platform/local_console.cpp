#include "platform/local_console.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/console_output.h"
#include "platform/curses_renderer.h"
#include "platform/signals.h"

namespace platform {

void ModelConsole::Write(std::string_view bytes) {
  Hold(bytes, 0, TextForm::kUnchecked);
  Emit(bytes);
}

void ModelConsole::WriteAbove(std::string_view bytes, int lastRow) {
  Hold(bytes, lastRow, TextForm::kUnchecked);
  Emit(bytes);
}

void ModelConsole::WriteColourLines(std::string_view bytes, int lastRow) {
  Hold(bytes, lastRow, TextForm::kColourLines);
  Emit(bytes);
}

TextScreen& ModelConsole::Screen() {
  CatchUp();
  return screen_;
}

void ModelConsole::Hold(std::string_view bytes, int lastRow, TextForm form) {
  if (bytes.empty()) return;
  if (held_.size() + bytes.size() > kMostHeld) CatchUp();
  if (held_.capacity() < kMostHeld) held_.reserve(kMostHeld);
  if (heldRuns_.empty() || heldRuns_.back().lastRow != lastRow || heldRuns_.back().form != form)
    heldRuns_.push_back({0, lastRow, form});
  heldRuns_.back().size += bytes.size();
  held_.append(bytes);
  if (held_.size() >= kMostHeld) CatchUp();  // one write of more than may be held
}

void ModelConsole::CatchUp() {
  if (held_.empty()) return;
  // Taken first: the bell a byte rings may look at the screen, and so catch up, again.
  std::string bytes = std::exchange(held_, std::move(spare_));
  held_.clear();
  const std::vector<HeldRun> runs = std::move(heldRuns_);
  heldRuns_.clear();
  std::string_view rest = bytes;
  for (const HeldRun& run : runs) {
    Interpret(rest.substr(0, run.size), run.lastRow, run.form);
    rest.remove_prefix(run.size);
  }
  bytes.clear();
  spare_ = std::move(bytes);
}

// Line by line until the cursor is on the last of the rows that scroll, the first line always
// (a write may have ended inside a sequence); from there the lines that scroll out of sight
// before the end are passed over where the interpreter can. Colour lines stay colour lines from
// any of their line starts on.
void ModelConsole::Interpret(std::string_view bytes, int lastRow, TextForm form) {
  const int bottom = lastRow == 0 ? TextScreen::kRows : lastRow;
  std::string_view rest = bytes;
  do {
    const std::size_t lineEnd = rest.find('\n');
    const std::size_t line = lineEnd == std::string_view::npos ? rest.size() : lineEnd + 1;
    Feed(rest.substr(0, line), lastRow);
    rest.remove_prefix(line);
  } while (!rest.empty() && screen_.CursorRow() != bottom);
  rest.remove_prefix(driver_.SkipLinesScrolledOff(rest, bottom, lastRow != 0, form));
  Feed(rest, lastRow);
}

void ModelConsole::Feed(std::string_view bytes, int lastRow) {
  if (lastRow == 0) {
    driver_.Feed(bytes);
    return;
  }
  for (std::string_view rest = bytes; !rest.empty();) {
    rest.remove_prefix(driver_.FeedAbove(rest, lastRow));
    if (screen_.CursorRow() <= lastRow) continue;
    const int col = screen_.CursorCol();
    screen_.ScrollUpAndBlank(1, lastRow);
    screen_.SetCursor(lastRow, col);
  }
}

void WriteOut(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a closed output must not end the program
    // A write may take only part of the bytes; the loop sends the remainder.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void StdoutConsole::Emit(std::string_view bytes) {
  if (output_ != nullptr) output_->Write(bytes);
  else WriteOut(outFd_, bytes);
}

TerminalConsole::TerminalConsole(const TerminalType& type, const ConsoleCharset& charset, int inFd, int outFd,
                                 ConsoleOutput& output)
    : renderer_(std::make_unique<CursesRenderer>(type, charset, inFd, outFd, output)), output_(output) {
  Driver().OnBell([this] { renderer_->Bell(); });
}

TerminalConsole::~TerminalConsole() = default;

void TerminalConsole::Present() {
  if (TakeTerminalResize()) renderer_->Resize();
  if (redrawRequested_ && redrawRequested_()) renderer_->Invalidate();
  renderer_->Draw(Screen());
  output_.Flush();  // what a slow terminal could not take yet, also when nothing changed since
}

ConsoleInfo TerminalConsole::Info() const {
  return ConsoleInfo{renderer_->HasColour(), renderer_->Rows(), renderer_->Cols()};
}

}  // namespace platform
