#include "doorkit/terminal_setup.h"

#include <unistd.h>

#include <memory>

#include "doorkit/devices.h"
#include "platform/clock.h"
#include "platform/curses_renderer.h"
#include "platform/local_console.h"
#include "platform/process.h"
#include "platform/terminal_keyboard.h"

namespace doorkit {
namespace {

// Outlives the terminal: the caller's line keeps using it for the waits of a hang-up at exit.
platform::RealClock programClock;

struct Terminal {
  std::unique_ptr<platform::TerminalKeyboard> keyboard;
  std::unique_ptr<platform::LocalConsole> console;
  platform::TerminalConsole* drawn = nullptr;  // the console, when it draws on a terminal
};

std::unique_ptr<Terminal> terminal;

}  // namespace

void StartTerminal() {
  terminal = std::make_unique<Terminal>();
  // The keyboard goes raw before curses starts, so curses keeps the raw mode as the one to
  // return to, and the keyboard puts the terminal's own mode back last.
  terminal->keyboard = std::make_unique<platform::TerminalKeyboard>(programClock, STDIN_FILENO);
  if (platform::CursesRenderer::Available()) {
    auto console = std::make_unique<platform::TerminalConsole>();
    terminal->keyboard->AddSequences(console->Renderer().TerminalKeys());
    terminal->drawn = console.get();
    terminal->console = std::move(console);
  } else {
    terminal->console = std::make_unique<platform::StdoutConsole>();
  }
  Devices& devices = KitDevices();
  devices.clock = &programClock;
  devices.console = terminal->console.get();
  devices.keyboard = terminal->keyboard.get();
  platform::SetShellHandoff({SuspendTerminal, ResumeTerminal});
}

void StopTerminal() {
  if (!terminal) return;
  platform::SetShellHandoff({});
  terminal->console->Present();
  Devices& devices = KitDevices();
  devices.console = nullptr;
  devices.keyboard = nullptr;
  terminal->console.reset();
  terminal.reset();
}

void SuspendTerminal() {
  if (!terminal) return;
  terminal->console->Present();
  if (terminal->drawn != nullptr) terminal->drawn->Renderer().Suspend(terminal->console->Screen());
  terminal->keyboard->Suspend();
}

void ResumeTerminal() {
  if (!terminal) return;
  terminal->keyboard->Resume();
  if (terminal->drawn != nullptr) terminal->drawn->Renderer().Resume();
  terminal->console->Present();
}

}  // namespace doorkit
