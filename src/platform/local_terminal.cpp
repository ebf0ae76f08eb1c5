#include "platform/local_terminal.h"

#include <utility>

#include "platform/clock.h"
#include "platform/console_output.h"
#include "platform/curses_renderer.h"
#include "platform/plain_text_console.h"
#include "platform/tty_port.h"

namespace platform {

// The terminal's modes are TerminalModes' alone: curses draws into a pipe and never sees them.
LocalTerminal::LocalTerminal(const Clock& clock, int inFd, int outFd, const std::string& typeVariable)
    : clock_(clock),
      charset_(ConsoleCharset::FromLocale()),
      type_(CursesRenderer::Probe(outFd, typeVariable)),
      modes_(inFd, outFd),
      output_(std::make_unique<ConsoleOutput>(clock, outFd)),
      keyboard_(std::make_unique<TerminalKeyboard>(clock, inFd)) {
  keyboard_->SetCharset(charset_);
  if (type_.verdict == TerminalType::Verdict::kNotATerminal) {
    console_ = std::make_unique<StdoutConsole>(*output_);
    return;
  }
  if (type_.verdict != TerminalType::Verdict::kUsable) {
    console_ = std::make_unique<PlainTextConsole>(charset_, *output_);
    return;
  }
  modes_.DrawnOutput();
  auto console = std::make_unique<TerminalConsole>(type_, charset_, inFd, outFd, *output_);
  keyboard_->AddSequences(console->Renderer().TerminalKeys());
  console->SetRedrawRequest([keyboard = keyboard_.get()] { return keyboard->TakeRedrawRequest(); });
  drawn_ = console.get();
  console_ = std::move(console);
  // The answers come on the keyboard: only a keyboard on the terminal drawn on can take them.
  if (modes_.KeyboardIsTerminal() && (inFd == outFd || SameTerminal(inFd, outFd))) AskForMetaEscape();
}

LocalTerminal::~LocalTerminal() { End(); }

void LocalTerminal::End() {
  if (std::exchange(ended_, true)) return;
  console_->Present();
  CollectDueAnswers();
  console_.reset();  // curses gives back the cursor, the colours and the terminal's own screen
  output_->Write(afterEnd_);
  output_->Write(metaEscape_.EndSequence());
  // As far as the terminal takes it; a dropped one gets none of it.
  output_->Drain();
}

// The Linux console's parser does not know mode queries and would show part of one as text; its
// Alt keys come with Esc or with the eighth bit, both of which the keyboard decodes.
void LocalTerminal::AskForMetaEscape() {
  if (type_.description.starts_with("linux")) return;
  keyboard_->OnModeReport([this](int mode, int state) { TakeModeAnswer(mode, state); });
  output_->Write(metaEscape_.Start(clock_.SteadyMs()));
}

void LocalTerminal::TakeModeAnswer(int mode, int state) {
  output_->Write(metaEscape_.Answer(mode, state, clock_.SteadyMs()));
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
  output_->Write(metaEscape_.EndSequence());
  output_->Drain();
  modes_.Restore();
}

void LocalTerminal::Resume() {
  modes_.Raw();
  output_->Write(metaEscape_.ResumeSequence());
  if (drawn_ != nullptr) drawn_->Renderer().Resume();
  console_->Present();
}

bool LocalTerminal::Dropped() const { return output_->Dropped(); }

void LocalTerminal::KeepAfterEnd(std::string_view text) {
  if (drawn_ != nullptr) afterEnd_ += drawn_->Renderer().TextForTerminal(text);
}

}  // namespace platform
