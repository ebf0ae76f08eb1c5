#include "doorkit/terminal_setup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include "doorkit/compact_view.h"
#include "doorkit/devices.h"
#include "doorkit/strings.h"
#include "doorkit/time_keeping.h"
#include "platform/clock.h"
#include "platform/local_terminal.h"
#include "platform/process.h"
#include "platform/refused_character_filter.h"
#include "platform/tty_port.h"

namespace doorkit {
namespace {

constexpr int kComPorts = 4;
// Names the type of the ZQ_CONSOLE terminal, which need not be the caller's (TERM under a getty).
constexpr const char* kConsoleTypeVariable = "ZQ_CONSOLE_TERM";

// The program's clock, which shows the local screen before each wait: what was written before a
// pause is on the sysop's terminal while the program waits.
class PresentingClock final : public platform::Clock {
 public:
  platform::DateTime Now() const override { return clock_.Now(); }
  std::int64_t SteadyMs() const override { return clock_.SteadyMs(); }
  void Sleep(int ms) override {
    PresentLocalScreen();
    clock_.Sleep(ms);
  }

 private:
  platform::RealClock clock_;
};

// Outlives the terminal: the caller's line keeps using it for the waits of a hang-up at exit.
PresentingClock programClock;
std::unique_ptr<platform::LocalTerminal> terminal;
std::unique_ptr<platform::RefusedCharacterFilter> localKeys;
// The screen model alone, shown on no terminal, when the console is nowhere.
std::unique_ptr<platform::ModelConsole> unseenScreen;
std::string note;

// Where the local screen and keys are.
enum class Place { kStandard, kTerminal, kNowhere };
Place place = Place::kStandard;
int consoleFd = -1;  // kTerminal: the terminal ZQ_CONSOLE names, for keys and screen

// One of `standardFds` is the caller's line: one of the line's descriptors (ZQ_COM1..ZQ_COM4 and
// `lineFds`) is that descriptor, or the same terminal, or a device a ZQ_COMn setting names is the
// terminal it is open on (a getty's line named by its path instead of "-").
bool IsLine(std::vector<int> lineFds, std::initializer_list<int> standardFds) {
  std::vector<std::string> devices;
  for (std::uint8_t port = 0; port < kComPorts; ++port) {
    const std::string name = platform::GetEnv("ZQ_COM" + std::to_string(port + 1));
    if (const auto fd = platform::InheritedDescriptor(platform::ComDeviceName(port)))
      lineFds.push_back(*fd);
    else if (!name.empty())
      devices.push_back(name);
  }
  for (int standard : standardFds) {
    for (int fd : lineFds)
      if (fd == standard || platform::SameTerminal(fd, standard)) return true;
    for (const std::string& device : devices)
      if (platform::NamesTerminalOf(device, standard)) return true;
  }
  return false;
}

// The terminal ZQ_CONSOLE names, opened for keys and screen; nothing (and the note says why)
// when it cannot serve.
std::optional<int> OpenConsoleTerminal(const std::string& device) {
  // O_NOCTTY: the sysop's terminal must not become the door's controlling terminal either.
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    note = "Local console " + device + " not usable: " + std::strerror(errno);
    return std::nullopt;
  }
  if (::isatty(fd) != 1) {
    ::close(fd);
    note = "Local console " + device + " not usable: not a terminal";
    return std::nullopt;
  }
  return fd;
}

Place ChoosePlace(const std::vector<int>& lineFds) {
  const std::string setting = platform::GetEnv("ZQ_CONSOLE");
  const bool stdioIsLine = IsLine(lineFds, {STDIN_FILENO, STDOUT_FILENO});
  if (UpperStr(setting) == "NONE") {
    note = "No local screen or keys (ZQ_CONSOLE=none)";
    return Place::kNowhere;
  }
  if (!setting.empty()) {
    if (const auto fd = OpenConsoleTerminal(setting)) {
      consoleFd = *fd;
      return Place::kTerminal;
    }
    if (!stdioIsLine) return Place::kStandard;
    note += "; no local screen or keys";
    return Place::kNowhere;
  }
  if (!stdioIsLine) return Place::kStandard;
  note = "No local screen or keys: standard I/O is the caller's line";
  return Place::kNowhere;
}

}  // namespace

void KeepStandardErrorOffTheLine(const std::vector<int>& lineFds) {
  if (!IsLine(lineFds, {STDERR_FILENO})) return;
  const std::string console = platform::GetEnv("ZQ_CONSOLE");
  int fd = console.empty() || UpperStr(console) == "NONE" ? -1 : ::open(console.c_str(), O_WRONLY | O_NOCTTY);
  if (fd < 0 || ::isatty(fd) != 1) {
    if (fd >= 0) ::close(fd);
    fd = ::open("/dev/null", O_WRONLY);
  }
  if (fd < 0) return;
  ::dup2(fd, STDERR_FILENO);
  ::close(fd);
}

void StartTerminal(const std::vector<int>& lineFds) {
  note.clear();
  place = ChoosePlace(lineFds);
  Devices& devices = KitDevices();
  devices.clock = &programClock;
  if (place == Place::kNowhere) {
    unseenScreen = std::make_unique<platform::ModelConsole>();
    devices.console = unseenScreen.get();
    devices.keyboard = nullptr;
    return;
  }
  std::string shellType;  // the shell on the ZQ_CONSOLE terminal gets that terminal's type
  if (place == Place::kTerminal) {
    const bool typeNamed = !platform::GetEnv(kConsoleTypeVariable).empty();
    terminal = std::make_unique<platform::LocalTerminal>(programClock, consoleFd, consoleFd,
                                                         typeNamed ? kConsoleTypeVariable : "TERM");
    if (typeNamed) shellType = platform::GetEnv(kConsoleTypeVariable);
  } else {
    terminal = std::make_unique<platform::LocalTerminal>(programClock);
  }
  terminal->SetCompactView(RowLeftOutOfCompactView);
  devices.console = &terminal->Console();
  // A character the door cannot take (CP437 lacks it) is dropped with a beep on the local screen.
  localKeys = std::make_unique<platform::RefusedCharacterFilter>(terminal->Keyboard(),
                                                                 [] { terminal->Console().Write(""); });
  devices.keyboard = localKeys.get();
  platform::SetShellHandoff({SuspendTerminal, ResumeTerminal, consoleFd, shellType});
}

std::string LocalScreenProblem() {
  if (!terminal || terminal->Drawn()) return "";
  const platform::TerminalType& type = terminal->Type();
  if (type.verdict == platform::TerminalType::Verdict::kNotATerminal) return "";
  return platform::TerminalTypeProblem(type);
}

void StopTerminal() {
  if (!terminal && !unseenScreen) return;
  platform::SetShellHandoff({});
  KitDevices().console = nullptr;
  KitDevices().keyboard = nullptr;
  localKeys.reset();
  terminal.reset();
  unseenScreen.reset();
  if (place == Place::kTerminal) ::close(consoleFd);
  place = Place::kStandard;
  consoleFd = -1;
}

void WriteLastingLocalText(std::string_view text) {
  KitConsole().Write(text);
  KeepOnLocalTerminal(text);
}

void KeepOnLocalTerminal(std::string_view text) {
  if (terminal) terminal->KeepAfterEnd(text);
}

void SuspendTerminal() {
  if (terminal) terminal->Suspend();
}

void ResumeTerminal() {
  if (terminal) terminal->Resume();
}

const std::string& ConsoleNote() { return note; }

}  // namespace doorkit
