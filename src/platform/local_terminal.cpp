#include "platform/local_terminal.h"

#include <utility>

#include "platform/clock.h"
#include "platform/curses_renderer.h"
#include "platform/plain_text_console.h"
#include "platform/tty_port.h"

namespace platform {

// The keyboard goes raw before curses starts, so curses takes the raw mode as the program's mode
// (which it sets again after a shell); the terminal's own modes are put back by TerminalModes.
LocalTerminal::LocalTerminal(const Clock& clock, int inFd, int outFd, const std::string& typeVariable)
    : clock_(clock),
      outFd_(outFd),
      charset_(ConsoleCharset::FromLocale()),
      type_(CursesRenderer::Probe(outFd, typeVariable)),
      modes_(inFd, outFd),
      keyboard_(std::make_unique<TerminalKeyboard>(clock, inFd)) {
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
  // The answers come on the keyboard: only a keyboard on the terminal drawn on can take them.
  if (modes_.KeyboardIsTerminal() && (inFd == outFd || SameTerminal(inFd, outFd))) AskForMetaEscape();
}

LocalTerminal::~LocalTerminal() {
  console_->Present();
  CollectDueAnswers();
  console_.reset();  // curses gives back the cursor, the colours and the terminal's own screen
  if (!afterEnd_.empty()) WriteOut(outFd_, afterEnd_);
  WriteOut(outFd_, metaEscape_.EndSequence());
}

// The Linux console's parser does not know mode queries and would show part of one as text; its
// Alt keys come with Esc or with the eighth bit, both of which the keyboard decodes.
void LocalTerminal::AskForMetaEscape() {
  if (type_.description.starts_with("linux")) return;
  keyboard_->OnModeReport([this](int mode, int state) { TakeModeAnswer(mode, state); });
  WriteOut(outFd_, metaEscape_.Start(clock_.SteadyMs()));
}

void LocalTerminal::TakeModeAnswer(int mode, int state) {
  WriteOut(outFd_, metaEscape_.Answer(mode, state, clock_.SteadyMs()));
  keyboard_->SetEighthBitAlt(metaEscape_.EighthBitIsAlt());
}

// A terminal that answers does so within moments; the wait is bounded for one that never does.
void LocalTerminal::CollectDueAnswers() {
  for (std::int64_t until; (until = metaEscape_.AnswerDueUntilMs()) >= 0;) {
    const std::int64_t left = until - clock_.SteadyMs();
    if (left <= 0 || !keyboard_->AwaitInput(static_cast<int>(left))) return;
  }
}

void LocalTerminal::SetCompactView(std::function<int(const TextScreen&)> rowLeftOut) {
  if (drawn_ != nullptr) drawn_->Renderer().SetCompactView(std::move(rowLeftOut));
}

void LocalTerminal::Suspend() {
  console_->Present();
  CollectDueAnswers();
  if (drawn_ != nullptr) drawn_->Renderer().Suspend(console_->Screen());
  WriteOut(outFd_, metaEscape_.EndSequence());
  modes_.Restore();
}

void LocalTerminal::Resume() {
  modes_.Raw();
  WriteOut(outFd_, metaEscape_.ResumeSequence());
  if (drawn_ != nullptr) drawn_->Renderer().Resume();
  console_->Present();
}

void LocalTerminal::KeepAfterEnd(std::string_view text) {
  if (drawn_ != nullptr) afterEnd_ += drawn_->Renderer().TextForTerminal(text);
}

}  // namespace platform
