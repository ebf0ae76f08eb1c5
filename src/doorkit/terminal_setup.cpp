#include "doorkit/terminal_setup.h"

#include <memory>

#include "doorkit/devices.h"
#include "platform/clock.h"
#include "platform/local_terminal.h"
#include "platform/process.h"

namespace doorkit {
namespace {

// Outlives the terminal: the caller's line keeps using it for the waits of a hang-up at exit.
platform::RealClock programClock;
std::unique_ptr<platform::LocalTerminal> terminal;

}  // namespace

void StartTerminal() {
  terminal = std::make_unique<platform::LocalTerminal>(programClock);
  Devices& devices = KitDevices();
  devices.clock = &programClock;
  devices.console = &terminal->Console();
  devices.keyboard = &terminal->Keyboard();
  platform::SetShellHandoff({SuspendTerminal, ResumeTerminal});
}

std::string LocalScreenProblem() {
  if (!terminal || terminal->Drawn()) return "";
  const platform::TerminalType& type = terminal->Type();
  if (type.verdict == platform::TerminalType::Verdict::kNotATerminal) return "";
  return platform::TerminalTypeProblem(type);
}

void StopTerminal() {
  if (!terminal) return;
  platform::SetShellHandoff({});
  KitDevices().console = nullptr;
  KitDevices().keyboard = nullptr;
  terminal.reset();
}

void SuspendTerminal() {
  if (terminal) terminal->Suspend();
}

void ResumeTerminal() {
  if (terminal) terminal->Resume();
}

}  // namespace doorkit
