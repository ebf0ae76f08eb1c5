#include "platform/local_terminal.h"

#include <unistd.h>

#include "platform/curses_renderer.h"

namespace platform {

// The keyboard goes raw before curses starts, so curses takes the raw mode as the one to return
// to, and the keyboard, destroyed last, puts the terminal's own mode back.
LocalTerminal::LocalTerminal(const Clock& clock)
    : keyboard_(std::make_unique<TerminalKeyboard>(clock, STDIN_FILENO)) {
  if (CursesRenderer::Available()) {
    auto console = std::make_unique<TerminalConsole>();
    keyboard_->AddSequences(console->Renderer().TerminalKeys());
    drawn_ = console.get();
    console_ = std::move(console);
  } else {
    console_ = std::make_unique<StdoutConsole>();
  }
}

LocalTerminal::~LocalTerminal() {
  console_->Present();
  console_.reset();
  keyboard_.reset();
}

void LocalTerminal::Suspend() {
  console_->Present();
  if (drawn_ != nullptr) drawn_->Renderer().Suspend(console_->Screen());
  keyboard_->Suspend();
}

void LocalTerminal::Resume() {
  keyboard_->Resume();
  if (drawn_ != nullptr) drawn_->Renderer().Resume();
  console_->Present();
}

}  // namespace platform
