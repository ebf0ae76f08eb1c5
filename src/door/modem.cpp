#include "door/modem.h"

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <utility>

#include "door/activity_log.h"
#include "door/door_state.h"
#include "door/exit_codes.h"
#include "doorkit/debug_log.h"
#include "doorkit/devices.h"
#include "doorkit/fossil.h"
#include "doorkit/output.h"
#include "doorkit/session.h"
#include "doorkit/time_keeping.h"
#include "platform/clock.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "platform/run_error.h"
#include "platform/serial_port.h"

namespace door {
namespace {

using platform::Bg;
using platform::Fg;
using platform::ascii::kCr;
using platform::ascii::kLf;
constexpr char kModemCr = '|';
constexpr int kCharPauseMs = 5;
constexpr int kModemReplySecs = 10;
constexpr std::size_t kModemReplyMax = 10;
constexpr std::size_t kDialResultMax = 255;
constexpr int kDtrDropMs = 1000;
// The silence before and after "+++" that a Hayes modem takes as the escape to command mode.
constexpr int kGuardTimeMs = 1000;
// How long the modem is given to answer the last ATH0 on the way out.
constexpr int kOnHookReplyMs = 3000;
constexpr std::size_t kOnHookReplyMax = 64;
// How long a modem is given to answer the CR that ends a dial still in progress.
constexpr int kDialEndSecs = 5;

// The modem string sent last, so that the modem's echo of it can be told from its answer.
std::string lastCommand;

// The caller's line, reached past the kit's writers (which send nothing in local mode).
platform::SerialPort* ModemLine() { return doorkit::KitDevices().port; }

// Seconds are counted the way the door always has: one for each change of the HH:MM:SS text.
class SecondCounter {
 public:
  // Counts a second when the time text changed since the last look; true when it did.
  bool Tick() {
    std::string now = doorkit::TimeStr();
    if (now == lastText_) return false;
    lastText_ = std::move(now);
    ++seconds_;
    return true;
  }
  int Seconds() const { return seconds_; }

 private:
  std::string lastText_ = doorkit::TimeStr();
  int seconds_ = 0;
};

// Runs the kit's periodic check (signals, the caller's time), then blocks until the modem or the
// local keyboard may have something, or the next second begins: the waits never spin.
void AwaitModemOrKey() {
  doorkit::DoorTick();
  doorkit::WaitForInput(true);
}

bool Contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

// A reply line that is the echo of the command just sent: all of it, or the part ModemSendChar
// did not take as it went (typically its tail). A modem with echo on sends each character back
// after the character's round trip over the line, later than ModemSendChar's one look for it.
bool IsCommandEcho(std::string_view line) { return !line.empty() && Contains(lastCommand, line); }

// The result without its line ends, as one line.
std::string OnOneLine(std::string text) {
  for (char& c : text)
    if (c == kCr || c == kLf) c = ' ';
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Collects a dial result until more than two characters ending in CR have come or more than
// `patienceSecs` seconds have passed, and logs it (an empty one only with `logEmpty`). The echo of
// the dial command is no result.
std::string CollectDialResult(int patienceSecs, bool logEmpty) {
  std::string result;
  SecondCounter seconds;
  char ch = 0;
  for (;;) {
    CheckLocalAbort();
    seconds.Tick();
    ch = ZUZ_Charin();
    const bool lineEndBeforeText = (ch == kCr || ch == kLf) && result.empty();
    if (ch != 0 && !lineEndBeforeText && result.size() < kDialResultMax) result += ch;
    if (Contains(result, "RINGING")) {
      doorkit::LocalWrite(Bg::kBlack, Fg::kLightGrey, false, "\r");
      result.clear();
    }
    if (ch == kCr && IsCommandEcho(OnOneLine(result))) result.clear();
    if ((result.size() > 2 && ch == kCr) || seconds.Seconds() > patienceSecs) break;
    if (ch == 0) AwaitModemOrKey();
  }
  // The result keeps the line ends inside it; the log gets it on one line.
  if (logEmpty || !result.empty()) WriteLog("Modem Returned : " + OnOneLine(result));
  return result;
}

}  // namespace

void PurgeModemLine() {
  if (platform::SerialPort* line = ModemLine()) {
    line->PurgeInput();
    line->PurgeOutput();
  }
}

void ReinitialiseModemPort() {
  if (platform::SerialPort* line = ModemLine()) line->Initialise(platform::FossilInit::kStandard, doorkit::Session().ComPort);
}

char ZUZ_Charin() {
  const std::uint8_t port = doorkit::Session().ComPort;
  if (!doorkit::ComPortStatus(port)) return 0;
  const char ch = static_cast<char>(doorkit::ComReadChar(port));
  if (ch != 0 && ch != kCr) doorkit::LocalWrite(Bg::kBlack, Fg::kLightGrey, false, std::string_view(&ch, 1));
  // Control characters are logged by their code only, so a CR or LF does not break the line.
  std::string logText = "ZUZ_Charin : " + std::to_string(static_cast<unsigned char>(ch));
  if (static_cast<unsigned char>(ch) >= ' ') logText += std::string(" ") + ch;
  doorkit::DebugLog(logText);
  return ch;
}

// The FOSSIL's transmit waits while the line cannot take the byte and reports the time-out
// itself, so no separate wait for room comes first.
void ModemSendChar(char ch) {
  const std::uint8_t byte = ch == kModemCr ? static_cast<std::uint8_t>(kCr) : static_cast<std::uint8_t>(ch);
  if (platform::SerialPort* line = ModemLine(); line != nullptr && !line->Transmit({&byte, 1}))
    platform::Halt(exit_code::kTransmitTimeout);
  ZUZ_Charin();
}

void ModemSend(std::string_view modemString) {
  // Any command may take the modem off hook (ATH1, or a dial string in the init).
  if (Door().Modem == ModemState::kOnHook) Door().Modem = ModemState::kCommandMode;
  PurgeModemLine();
  lastCommand = modemString;
  for (char ch : modemString) {
    ModemSendChar(ch);
    doorkit::KitClock().Sleep(kCharPauseMs);
  }
  doorkit::WriteText(Bg::kBlack, Fg::kWhite, false, "\r");
}

void WaitModemOk() {
  std::string reply;
  SecondCounter seconds;
  for (;;) {
    CheckLocalAbort();
    if (seconds.Tick()) doorkit::DebugLog("Waiting for modem result");
    const char ch = ZUZ_Charin();
    if (ch != kLf && ch != kCr && ch != 0 && reply.size() < kModemReplyMax) reply += ch;
    if (ch == kCr && !reply.empty()) {
      if (Contains(reply, "OK") || !IsCommandEcho(reply)) break;
      reply.clear();  // the command's own echo: the answer is still to come
    }
    if (seconds.Seconds() > kModemReplySecs) break;
    if (ch == 0) AwaitModemOrKey();
  }
  if (!Contains(reply, "OK")) {
    doorkit::LocalWriteLine(Bg::kRed, Fg::kYellow, false, " Modem Response Error ");
    WriteLog("Modem Response Error - Returned : " + reply);
    platform::Halt(exit_code::kModemProblem, {"The modem did not answer OK to " + lastCommand, 0, {}});
  }
  doorkit::LocalWriteLine(Bg::kBlack, Fg::kLightGrey, false, "");
}

std::string WaitDialResult() { return CollectDialResult(Door().Config.CarrierWaitSecs, true); }

// Any character ends a dial in progress; a CR is the one a modem expects, and it sends nothing
// the modem could take for a command once the dial has ended.
std::string EndDial() {
  ModemSendChar(kModemCr);
  // A modem that stays silent gave no word: the door's own line has told why the dial ended.
  std::string word = CollectDialResult(kDialEndSecs, false);
  if (platform::SerialPort* line = ModemLine()) line->PurgeInput();
  return word;
}

void CheckLocalAbort() {
  platform::Keyboard* keyboard = doorkit::KitDevices().keyboard;
  if (keyboard == nullptr || !keyboard->KeyWaiting()) return;
  const std::uint8_t key = keyboard->ReadKey();
  if (key == platform::scan::kExtendedLead) {
    // An extended key: its scan code is part of it and is dropped with it.
    if (keyboard->KeyWaiting()) keyboard->ReadKey();
    return;
  }
  if (key != platform::ascii::kEsc) return;
  doorkit::NewLine();
  doorkit::LocalWriteLine(Bg::kBlack, Fg::kYellow, false, "Aborted From Local Keyboard! - Dropping DTR");
  doorkit::DebugLog("Aborted From Local Keyboard");
  WriteLog("Callback stopped by the sysop");
  // The way out puts the modem on hook, as for every other end of the callback.
  platform::Halt(exit_code::kNormal);
}

namespace {

// Waits the whole time: on the way out a second signal may be pending, which ends the clock's own
// waits at once, and the guard times around "+++" must still be kept.
void WaitOut(platform::Clock& clock, int ms) {
  const std::int64_t start = clock.SteadyMs();
  clock.Sleep(ms);
  const std::int64_t left = ms - (clock.SteadyMs() - start);
  if (left > 0) std::this_thread::sleep_for(std::chrono::milliseconds(left));
}

// Blocks until the line may have a byte or `ms` have passed (less when a signal comes).
void AwaitLineByte(platform::SerialPort& line, platform::Clock& clock, int ms) {
  if (line.PollFd() < 0) return WaitOut(clock, ms);
  pollfd entry{line.PollFd(), POLLIN, 0};
  ::poll(&entry, 1, ms);
}

void SendQuietly(platform::SerialPort& line, std::string_view text) {
  line.Transmit({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// Waits a little for the modem's OK, reading nothing but the line: on the way out no key, signal
// or time limit may end the program a second time.
bool AwaitOkQuietly(platform::SerialPort& line) {
  platform::Clock& clock = doorkit::KitClock();
  const std::int64_t deadline = clock.SteadyMs() + kOnHookReplyMs;
  std::string reply;
  for (;;) {
    while (line.Status().dataReady) {
      reply += static_cast<char>(line.Receive());
      if (reply.size() > kOnHookReplyMax) reply.erase(0, reply.size() - kOnHookReplyMax);
    }
    if (Contains(reply, "OK")) return true;
    const std::int64_t left = deadline - clock.SteadyMs();
    if (left <= 0 || line.Gone()) return false;
    AwaitLineByte(line, clock, static_cast<int>(left));
  }
}

}  // namespace

void LeaveModemOnHook(bool lineHeldOff) {
  const ModemState state = std::exchange(Door().Modem, ModemState::kNotOurs);
  if (state == ModemState::kNotOurs || state == ModemState::kOnHook) return;
  platform::SerialPort* line = ModemLine();
  if (line == nullptr || line->Gone()) {
    doorkit::DebugLog("Modem line gone - not put on hook");
    return;
  }
  if (lineHeldOff) {
    doorkit::DebugLog("Modem line takes no output - not put on hook");
    return;
  }
  doorkit::DebugLog("Putting the modem on hook");
  platform::Clock& clock = doorkit::KitClock();
  if (line->DtrWired()) {
    // A modem set to hang up on DTR does so; the line is left with DTR up, as the door found it.
    line->SetDtr(false);
    WaitOut(clock, kDtrDropMs);
    line->SetDtr(true);
  }
  if (state == ModemState::kMayBeOnline) {
    // A modem that ignores DTR, or one on a line without it, may still be in data mode.
    WaitOut(clock, kGuardTimeMs);
    SendQuietly(*line, "+++");
    WaitOut(clock, kGuardTimeMs);
  }
  line->PurgeInput();
  SendQuietly(*line, "ATH0\r");
  if (!AwaitOkQuietly(*line)) doorkit::DebugLog("No OK to the last ATH0");
}

}  // namespace door
