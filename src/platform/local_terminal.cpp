#include "platform/local_terminal.h"

#include <utility>

#include "platform/curses_renderer.h"
#include "platform/plain_text_console.h"

namespace platform {

// The keyboard goes raw before curses starts, so curses takes the raw mode as the program's mode
// (which it sets again after a shell); the terminal's own modes are put back by TerminalModes.
LocalTerminal::LocalTerminal(const Clock& clock, int inFd, int outFd, const std::string& typeVariable)
    : outFd_(outFd),
      charset_(ConsoleCharset::FromLocale()),
      type_(CursesRenderer::Probe(outFd, typeVariable)),
      modes_(inFd, outFd),
      keyboard_(std::make_unique<TerminalKeyboard>(clock, inFd)) {
  // Until the terminal says that Alt comes with Esc, a key with its eighth bit set is Alt.
  keyboard_->SetEighthBitAlt(modes_.KeyboardIsTerminal());
  keyboard_->SetCharset(charset_);
  if (type_.verdict == TerminalType::Verdict::kNotATerminal) {
    console_ = std::make_unique<StdoutConsole>(outFd);
    return;
  }
  if (type_.verdict != TerminalType::Verdict::kUsable) {
    console_ = std::make_unique<PlainTextConsole>(charset_, outFd);
    return;
  }
  auto console = std::make_unique<TerminalConsole>(type_, charset_, inFd, outFd);
  keyboard_->AddSequences(console->Renderer().TerminalKeys());
  console->SetRedrawRequest([keyboard = keyboard_.get()] { return keyboard->TakeRedrawRequest(); });
  drawn_ = console.get();
  console_ = std::move(console);
  if (modes_.KeyboardIsTerminal()) AskForMetaEscape();
}

LocalTerminal::~LocalTerminal() {
  console_->Present();
  console_.reset();  // curses gives back the cursor, the colours and the terminal's own screen
  if (askedMetaEscape_) WriteOut(outFd_, metaEscape_.EndSequence());
}

// The Linux console's parser does not know mode queries and would show part of one as text; its
// Alt keys come with Esc or with the eighth bit, both of which the keyboard decodes.
void LocalTerminal::AskForMetaEscape() {
  if (type_.description.starts_with("linux")) return;
  keyboard_->OnModeReport([this](int mode, int state) {
    metaEscape_.Answer(mode, state);
    keyboard_->SetEighthBitAlt(!metaEscape_.Confirmed());
  });
  WriteOut(outFd_, MetaSendsEscape::StartSequence());
  askedMetaEscape_ = true;
}

void LocalTerminal::SetCompactView(std::function<int(const TextScreen&)> rowLeftOut) {
  if (drawn_ != nullptr) drawn_->Renderer().SetCompactView(std::move(rowLeftOut));
}

void LocalTerminal::Suspend() {
  console_->Present();
  if (drawn_ != nullptr) drawn_->Renderer().Suspend(console_->Screen());
  if (askedMetaEscape_) WriteOut(outFd_, metaEscape_.EndSequence());
  modes_.Restore();
}

void LocalTerminal::Resume() {
  modes_.Raw();
  if (askedMetaEscape_) WriteOut(outFd_, MetaSendsEscape::SetSequence());
  if (drawn_ != nullptr) drawn_->Renderer().Resume();
  console_->Present();
}

}  // namespace platform
