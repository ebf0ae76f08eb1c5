#include "platform/local_terminal.h"

#include <unistd.h>

#include "platform/curses_renderer.h"

namespace platform {

// The keyboard goes raw before curses starts, so curses takes the raw mode as the one to return
// to, and the keyboard, destroyed last, puts the terminal's own mode back.
LocalTerminal::LocalTerminal(const Clock& clock, ConsolePlace place) {
  if (place.kind == ConsolePlace::Kind::kNowhere) {
    console_ = std::make_unique<ModelConsole>();
    return;
  }
  const bool standard = place.kind == ConsolePlace::Kind::kStandard;
  const int inFd = standard ? STDIN_FILENO : place.fd;
  const int outFd = standard ? STDOUT_FILENO : place.fd;
  keyboard_ = std::make_unique<TerminalKeyboard>(clock, inFd);
  if (CursesRenderer::Available(outFd)) {
    auto console = std::make_unique<TerminalConsole>(inFd, outFd);
    keyboard_->AddSequences(console->Renderer().TerminalKeys());
    drawn_ = console.get();
    console_ = std::move(console);
  } else if (standard) {
    console_ = std::make_unique<StdoutConsole>();
  } else {
    console_ = std::make_unique<ModelConsole>();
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
  if (keyboard_) keyboard_->Suspend();
}

void LocalTerminal::Resume() {
  if (keyboard_) keyboard_->Resume();
  if (drawn_ != nullptr) drawn_->Renderer().Resume();
  console_->Present();
}

}  // namespace platform
