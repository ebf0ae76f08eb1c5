#include "platform/local_console.h"

#include <unistd.h>

#include <cerrno>

#include "platform/curses_renderer.h"

namespace platform {

void StdoutConsole::Write(std::string_view bytes) {
  ModelConsole::Write(bytes);
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a closed standard output must not end the door
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

TerminalConsole::TerminalConsole(int inFd, int outFd) : renderer_(std::make_unique<CursesRenderer>(inFd, outFd)) {
  Driver().OnBell([this] { renderer_->Bell(); });
}

TerminalConsole::~TerminalConsole() = default;

void TerminalConsole::Write(std::string_view bytes) {
  ModelConsole::Write(bytes);
  Present();
}

void TerminalConsole::Present() { renderer_->Draw(Screen()); }

ConsoleInfo TerminalConsole::Info() const {
  return ConsoleInfo{renderer_->HasColour(), renderer_->Rows(), renderer_->Cols()};
}

}  // namespace platform
