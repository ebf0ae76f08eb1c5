#include "platform/local_console.h"

#include <unistd.h>

#include <cerrno>

#include "platform/curses_renderer.h"
#include "platform/signals.h"

namespace platform {

void ModelConsole::Write(std::string_view bytes) {
  driver_.Feed(bytes);
  Emit(bytes);
}

void ModelConsole::WriteAbove(std::string_view bytes, int lastRow, const std::function<void()>& onBelow) {
  for (std::string_view rest = bytes; !rest.empty();) {
    rest.remove_prefix(driver_.FeedAbove(rest, lastRow));
    if (screen_.CursorRow() > lastRow) onBelow();
  }
  Emit(bytes);
}

void WriteOut(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a closed output must not end the program
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void StdoutConsole::Emit(std::string_view bytes) { WriteOut(outFd_, bytes); }

TerminalConsole::TerminalConsole(const TerminalType& type, const ConsoleCharset& charset, int inFd, int outFd)
    : renderer_(std::make_unique<CursesRenderer>(type, charset, inFd, outFd)) {
  Driver().OnBell([this] { renderer_->Bell(); });
}

TerminalConsole::~TerminalConsole() = default;

void TerminalConsole::Present() {
  if (TakeTerminalResize()) renderer_->Resize();
  if (redrawRequested_ && redrawRequested_()) renderer_->Invalidate();
  renderer_->Draw(Screen());
}

ConsoleInfo TerminalConsole::Info() const {
  return ConsoleInfo{renderer_->HasColour(), renderer_->Rows(), renderer_->Cols()};
}

}  // namespace platform
